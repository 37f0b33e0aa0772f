// libx: the payload format of the BIOS saver.
//
// An order-1 context model ranks the 256 byte values of each context by how
// often they followed the previous byte; each byte is coded as its rank with
// an adaptive Golomb-Rice code. Encoder and decoder start from one fixed state
// and update it in step, so the stream carries no table.
//
// Portable: no Windows headers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace libx {

struct Context {
    uint32_t count[257];  // count[r + 1]: how often the value at rank r followed
                          // this context, never rising along the ranks;
                          // count[0] stands above them all
    uint8_t  sorted[256]; // byte values in rank order, rank 0 first
    uint8_t  rank[256];   // position of each byte value in `sorted`
};

struct Model {
    Context  contexts[256];
    unsigned k;           // Rice parameter
    unsigned symbolCount; // symbols since the last adaptation of k
    uint32_t rankSum;     // sum of their ranks
};

void ResetModel(Model& model);

// Room Decode needs for `length` input bytes: every byte costs at least one bit.
constexpr size_t DecodeCapacity(size_t length) { return 8 * length + 4096; }

// Worst case of Encode for `length` input bytes: a rank of 255 with k = 0
// costs 256 bits, the end value at most 257 bits, plus the last word.
constexpr size_t EncodeBound(size_t length) { return 32 * length + 40; }

// Decodes `length` bytes of stream into `output`, which holds `capacity`
// bytes. Returns the end of the decoded output, or nullptr when the stream is
// broken: a value needs bits beyond the input (truncated stream, no end
// value), or the output would exceed `capacity`. Never reads or writes
// outside the two buffers. `model` is reset first; the decoder keeps only
// `count` and `sorted` up to date.
uint8_t* Decode(Model& model, const uint8_t* input, size_t length,
                uint8_t* output, size_t capacity);

// Encodes `length` bytes into `output`, which must hold EncodeBound(length)
// bytes. Returns the end of the stream.
uint8_t* Encode(Model& model, const uint8_t* input, size_t length, uint8_t* output);

// Conveniences with their own buffers and model. DecodeBuffer returns false
// on a broken stream and leaves `out` empty.
std::vector<uint8_t> EncodeBuffer(const uint8_t* input, size_t length);
bool DecodeBuffer(const uint8_t* input, size_t length, std::vector<uint8_t>& out);

} // namespace libx
