#include "libx.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Encode(const Bytes& in) { return libx::EncodeBuffer(in.data(), in.size()); }

bool Decode(const Bytes& stream, Bytes& out)
{
    return libx::DecodeBuffer(stream.data(), stream.size(), out);
}

// Bytes that look like program code: runs, a small alphabet, some noise.
Bytes CodeLike(size_t size, unsigned seed)
{
    std::mt19937 rng(seed);
    Bytes b;
    b.reserve(size);
    static const uint8_t kOpcodes[] = {0x48, 0x89, 0x8B, 0xE8, 0xFF, 0x00, 0x0F, 0xC3, 0x4C, 0x24};
    while (b.size() < size) {
        switch (rng() % 4) {
        case 0: b.insert(b.end(), rng() % 64, 0); break;
        case 1: b.push_back(kOpcodes[rng() % sizeof kOpcodes]); break;
        case 2: b.push_back(uint8_t(rng())); break;
        default: b.push_back(uint8_t('a' + rng() % 26)); break;
        }
    }
    b.resize(size);
    return b;
}

TEST(LibxRoundTrip, EveryByteValueAndLongInputs)
{
    Bytes all(256);
    for (int i = 0; i < 256; ++i)
        all[i] = uint8_t(i);
    const std::vector<Bytes> inputs = {
        {}, {0x41}, all, CodeLike(5000, 1), CodeLike(300000, 2),
        Bytes(70000, 0xAA),
    };
    for (const Bytes& in : inputs) {
        Bytes out;
        ASSERT_TRUE(Decode(Encode(in), out)) << "size " << in.size();
        EXPECT_EQ(out, in) << "size " << in.size();
    }
}

TEST(LibxRoundTrip, RandomBytesAdaptKUpwards)
{
    std::mt19937 rng(7);
    Bytes in(100000);
    for (auto& b : in)
        b = uint8_t(rng());
    auto model = std::make_unique<libx::Model>();
    Bytes stream(libx::EncodeBound(in.size()));
    const uint8_t* end = libx::Encode(*model, in.data(), in.size(), stream.data());
    EXPECT_GE(model->k, 6u);   // ranks of random bytes average about 128
    stream.resize(size_t(end - stream.data()));
    Bytes out;
    ASSERT_TRUE(Decode(stream, out));
    EXPECT_EQ(out, in);
}

TEST(LibxModel, RepeatedByteBecomesRankZeroAndKDropsToZero)
{
    const Bytes in(300, 0x37);
    auto model = std::make_unique<libx::Model>();
    Bytes stream(libx::EncodeBound(in.size()));
    const uint8_t* end = libx::Encode(*model, in.data(), in.size(), stream.data());
    // After 256 symbols the first adaptation ran: the rank sum was 0x37 + 0x37
    // (first two bytes, each in a fresh context) and then zeros: below 256.
    EXPECT_EQ(model->k, 0u);
    EXPECT_EQ(model->contexts[0x37].sorted[0], 0x37);
    EXPECT_EQ(model->contexts[0].sorted[0], 0x37);
    stream.resize(size_t(end - stream.data()));
    Bytes out;
    ASSERT_TRUE(Decode(stream, out));
    EXPECT_EQ(out, in);
}

// Streams written out by hand from the format, so an encoder and decoder that
// only agree with each other cannot pass.
//   "A": rank 65 in context 0 with k = 3 -> 8 zeros, 1, bits 1,0,0 (bits 0..11);
//        end 256 -> 32 zeros, 1, 0,0,0 (bits 12..47).
//   "AB": 'B' is rank 66 in the fresh context 'A' -> 8 zeros, 1, bits 0,1,0
//        (bits 12..23); end at bits 24..59.
TEST(LibxFormat, HandWrittenStreams)
{
    struct Case { Bytes plain, stream; };
    const Case cases[] = {
        {{'A'}, {0x00, 0x03, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00}},
        {{'A', 'B'}, {0x00, 0x03, 0x50, 0x00, 0x00, 0x00, 0x00, 0x01}},
        // Empty input: end value 256 with k = 3 is 32 zeros, 1, 0,0,0.
        {{}, {0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Encode(c.plain), c.stream);
        Bytes out;
        ASSERT_TRUE(Decode(c.stream, out));
        EXPECT_EQ(out, c.plain);
    }
}

uint64_t Fnv1a(const Bytes& b)
{
    uint64_t h = 0xcbf29ce484222325ull;
    for (uint8_t c : b) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    return h;
}

// Streams of larger inputs, pinned by their size and hash as the first
// release wrote them: payloads already saved must keep decoding, so the
// model's ranking and the adaptation of k may never drift.
TEST(LibxFormat, LongStreamsMatchTheFirstRelease)
{
    std::mt19937 rng(7);
    Bytes noise(100000);
    for (auto& b : noise)
        b = uint8_t(rng());
    struct Case { Bytes plain; size_t streamLength; uint64_t hash; };
    const Case cases[] = {
        {CodeLike(300000, 2), 177708, 0xccdf95323f480118ull},
        {noise, 106544, 0x10a683e64d9ddda9ull},
    };
    for (const Case& c : cases) {
        const Bytes stream = Encode(c.plain);
        EXPECT_EQ(stream.size(), c.streamLength);
        EXPECT_EQ(Fnv1a(stream), c.hash);
        Bytes out;
        ASSERT_TRUE(Decode(stream, out));
        EXPECT_EQ(out, c.plain);
    }
}

TEST(LibxFormat, DecodingStopsAtTheEndValue)
{
    const Bytes in = CodeLike(1000, 3);
    Bytes stream = Encode(in);
    const Bytes trailing = {0xFF, 0xFF, 0xFF, 0xFF, 0x12, 0x34, 0x56, 0x78};
    stream.insert(stream.end(), trailing.begin(), trailing.end());
    Bytes out;
    ASSERT_TRUE(Decode(stream, out));
    EXPECT_EQ(out, in);
}

TEST(LibxBroken, StreamsWithoutAnEndAreRefused)
{
    const Bytes good = Encode(CodeLike(4000, 4));
    Bytes truncated(good.begin(), good.end() - 4);
    const std::vector<Bytes> broken = {
        truncated,
        Bytes(good.begin(), good.begin() + good.size() / 2),
        Bytes(4096, 0x00),     // zeros run past the input
        Bytes(4096, 0xFF),     // values forever, never the end
        {0x01},                // shorter than one word
    };
    for (const Bytes& stream : broken) {
        Bytes out = {1, 2, 3};
        EXPECT_FALSE(Decode(stream, out)) << "size " << stream.size();
        EXPECT_TRUE(out.empty());
    }
}

// The decoder reads several bytes at a time away from the end and bit by
// bit near it: whatever the cut, a stream decodes exactly when every word up
// to the end value is kept (a tail of 1-3 bytes holds no bits).
TEST(LibxBroken, EveryCutNearTheEnd)
{
    for (size_t size : {0, 1, 7, 33, 250, 1000}) {
        const Bytes in = CodeLike(size, unsigned(size) + 10);
        Bytes stream = Encode(in);
        const size_t whole = stream.size();
        stream.insert(stream.end(), {0xA5, 0x5A, 0xFF});
        const size_t firstCut = whole > 24 ? whole - 24 : 0;
        for (size_t cut = firstCut; cut <= stream.size(); ++cut) {
            Bytes out;
            const bool decoded = libx::DecodeBuffer(stream.data(), cut, out);
            EXPECT_EQ(decoded, cut >= whole) << "input " << size << ", cut at " << cut;
            if (decoded) {
                EXPECT_EQ(out, in) << "input " << size << ", cut at " << cut;
            }
        }
    }
}

TEST(LibxBroken, BitFlipsNeverEscapeTheBuffers)
{
    // The format carries no check value: a flip may still decode to other
    // bytes. What must hold is that every flipped stream either decodes within
    // the stated capacity or is refused, and that flips in the end value are
    // refused. (ASan and the fuzzer cover the memory side.)
    const Bytes in = CodeLike(2000, 5);
    const Bytes good = Encode(in);
    int refused = 0;
    for (size_t bit = 0; bit < good.size() * 8; bit += 7) {
        Bytes flipped = good;
        flipped[bit / 8] ^= uint8_t(1u << (bit % 8));
        Bytes out;
        if (!Decode(flipped, out))
            ++refused;
        else
            EXPECT_LE(out.size(), libx::DecodeCapacity(flipped.size()));
    }
    EXPECT_GT(refused, 0);

    // The end value's 1 bit lies in the last word; clearing the whole last
    // word removes the end: the zero run then needs bits past the input.
    Bytes noEnd = good;
    for (size_t i = noEnd.size() - 4; i < noEnd.size(); ++i)
        noEnd[i] = 0;
    Bytes out;
    EXPECT_FALSE(Decode(noEnd, out));
}

TEST(LibxBroken, OutputCapacityIsHonoured)
{
    const Bytes in(10000, 0);   // compresses to far fewer bytes than 10000/8
    const Bytes stream = Encode(in);
    auto model = std::make_unique<libx::Model>();
    Bytes out(in.size() - 1);
    EXPECT_EQ(libx::Decode(*model, stream.data(), stream.size(), out.data(), out.size()),
              nullptr);
    out.resize(in.size());
    EXPECT_EQ(libx::Decode(*model, stream.data(), stream.size(), out.data(), out.size()),
              out.data() + out.size());
}

} // namespace
