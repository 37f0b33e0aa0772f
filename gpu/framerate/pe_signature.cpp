/*
 * Classifies a byte buffer as not an x64 PE32+ image, unsigned, or carrying a security directory.
 * It parses the DOS and PE headers with bounds-checked little-endian reads.
 */
#include "pe_signature.h"

namespace {

bool Read16(const uint8_t* b, size_t len, size_t at, uint32_t* out) {
    // at > len is tested first so that len - at cannot wrap around.
    if (at > len || len - at < 2) return false;
    *out = b[at] | (b[at + 1] << 8);
    return true;
}

bool Read32(const uint8_t* b, size_t len, size_t at, uint32_t* out) {
    if (at > len || len - at < 4) return false;
    *out = b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
    return true;
}

constexpr uint32_t kMachineAmd64 = 0x8664;
constexpr uint32_t kOptionalMagicPe64 = 0x20B;
constexpr uint32_t kSecurityDirectory = 4;

} // namespace

PeSignature ReadPeSignature(const uint8_t* bytes, size_t length) {
    uint32_t mz = 0, peOffset = 0, signature = 0, machine = 0, magic = 0, dirs = 0;
    uint32_t secAddress = 0, secSize = 0;
    if (!bytes || !Read16(bytes, length, 0, &mz) || mz != 0x5A4D) return PeSignature::kNotPe64;
    if (!Read32(bytes, length, 0x3C, &peOffset)) return PeSignature::kNotPe64;
    const size_t nt = peOffset;
    const size_t optional = nt + 24;   // signature (4) + file header (20)
    if (!Read32(bytes, length, nt, &signature) || signature != 0x00004550 ||
        !Read16(bytes, length, nt + 4, &machine) || machine != kMachineAmd64 ||
        !Read16(bytes, length, optional, &magic) || magic != kOptionalMagicPe64 ||
        !Read32(bytes, length, optional + 108, &dirs))
        return PeSignature::kNotPe64;
    // With four or fewer data directories, index 4 does not exist, so the file can carry no
    // embedded signature.
    if (dirs <= kSecurityDirectory) return PeSignature::kUnsigned;
    // Directories start 112 bytes into the PE32+ optional header, 8 bytes each. For example,
    // peOffset 0x80 gives optional 0x98 and entry 0x128.
    const size_t entry = optional + 112 + 8 * kSecurityDirectory;
    if (!Read32(bytes, length, entry, &secAddress) || !Read32(bytes, length, entry + 4, &secSize))
        return PeSignature::kNotPe64;
    return secAddress && secSize ? PeSignature::kSigned : PeSignature::kUnsigned;
}
