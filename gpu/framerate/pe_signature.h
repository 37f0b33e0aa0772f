// Reads from a DLL's headers whether it is a 64-bit image and whether it
// carries an embedded Authenticode signature, so that the costly trust check
// runs only on files that have one. Portable.
#pragma once

#include <cstddef>
#include <cstdint>

enum class PeSignature { kNotPe64, kUnsigned, kSigned };

// `bytes` are the first `length` bytes of the file (the headers suffice).
PeSignature ReadPeSignature(const uint8_t* bytes, size_t length);
