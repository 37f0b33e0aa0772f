// Telling a signed 64-bit DLL from an unsigned one, and both from anything
// else, by its headers.
#include <gtest/gtest.h>

#include <vector>

#include "pe_signature.h"

namespace {

// Writes little-endian values, the byte order of PE headers.
void Put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

// The defaults describe a minimal x64 PE32+ image: MZ, header offset 0x80, PE signature, 16 data
// directories and an empty security directory.
struct Header {
    uint32_t mz = 0x5A4D, peOffset = 0x80, signature = 0x4550, machine = 0x8664;
    uint32_t magic = 0x20B, dirs = 16, secAddress = 0, secSize = 0;
    size_t length = 512;
};

// The header is always written at 0x80 whatever peOffset says, so changing peOffset only moves
// where the reader looks.
std::vector<uint8_t> Build(const Header& h) {
    std::vector<uint8_t> b(512, 0);
    Put16(b, 0, h.mz);
    Put32(b, 0x3C, h.peOffset);
    Put32(b, 0x80, h.signature);
    Put16(b, 0x84, h.machine);
    const size_t opt = 0x80 + 24;
    Put16(b, opt, h.magic);
    // NumberOfRvaAndSizes sits 108 bytes into the PE32+ optional header.
    Put32(b, opt + 108, h.dirs);
    // Directory 4 (security) lies 4 × 8 bytes past the start of the directories at opt + 112.
    Put32(b, opt + 112 + 32, h.secAddress);
    Put32(b, opt + 112 + 36, h.secSize);
    // Shrinking the vector cuts the headers; growing it adds zeros.
    b.resize(h.length);
    return b;
}

TEST(PeSignature, HeadersTellSignedUnsignedAndForeignFiles) {
    struct Case {
        const char* what;
        Header h;
        PeSignature want;
    };
    auto with = [](auto change) {
        Header h;
        change(h);
        return h;
    };
    const Case cases[] = {
        {"unsigned", Header{}, PeSignature::kUnsigned},
        {"signed", with([](Header& h) { h.secAddress = 0x3000; h.secSize = 0x1A0; }), PeSignature::kSigned},
        {"directory without size", with([](Header& h) { h.secAddress = 0x3000; }), PeSignature::kUnsigned},
        {"too few directories", with([](Header& h) { h.dirs = 4; h.secAddress = 0x3000; h.secSize = 8; }), PeSignature::kUnsigned},
        {"32-bit machine", with([](Header& h) { h.machine = 0x14C; }), PeSignature::kNotPe64},
        {"PE32 optional header", with([](Header& h) { h.magic = 0x10B; }), PeSignature::kNotPe64},
        {"no MZ", with([](Header& h) { h.mz = 0x4D5A; }), PeSignature::kNotPe64},
        {"no PE signature", with([](Header& h) { h.signature = 0x4551; }), PeSignature::kNotPe64},
        {"header offset past the end", with([](Header& h) { h.peOffset = 0xFFFFFFF0; }), PeSignature::kNotPe64},
        {"cut inside the optional header", with([](Header& h) { h.length = 0x80 + 24 + 100; }), PeSignature::kNotPe64},
        {"cut inside the directories", with([](Header& h) { h.length = 0x80 + 24 + 112 + 36; }), PeSignature::kNotPe64},
        {"cut before the header offset", with([](Header& h) { h.length = 0x3E; }), PeSignature::kNotPe64},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> b = Build(c.h);
        EXPECT_EQ(ReadPeSignature(b.data(), b.size()), c.want) << c.what;
    }
    // A null buffer of length 0 is treated as foreign.
    EXPECT_EQ(ReadPeSignature(nullptr, 0), PeSignature::kNotPe64);
}

} // namespace
