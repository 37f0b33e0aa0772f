// Keeps a failing call from flooding the log: a driver gone away fails every
// reading each second, an I2C fault every lighting tick. The first failure of
// a kind (key) is written; repeats within the window are only counted, and
// the next one written after it says how many there were. Portable; the
// caller serialises.
#pragma once

#include <cstddef>
#include <cstdint>

namespace diag {

class RepeatLimiter {
public:
    static constexpr uint64_t kDefaultWindowMs = 60 * 1000;
    static constexpr size_t kKeyCount = 32;    // kinds followed at once; the least recent one gives way
    static constexpr size_t kKeyLength = 96;   // longer keys are compared on their first bytes

    explicit RepeatLimiter(uint64_t windowMs = kDefaultWindowMs) : windowMs_(windowMs) {}

    struct Verdict {
        bool write = false;
        uint32_t repeats = 0;          // with write: repeats left unwritten before this one
        uint64_t firstRepeatMs = 0;    // when the first of them came
    };
    Verdict Check(const char* key, uint64_t nowMs);

    // Kinds whose repeats were never written (the end of the log says so).
    struct Pending {
        char key[kKeyLength];
        uint32_t repeats;
        uint64_t firstRepeatMs;
    };
    // Fills up to capacity entries, clears them, and returns how many.
    size_t TakePending(Pending* out, size_t capacity);

private:
    struct Entry {
        char key[kKeyLength] = {};
        bool used = false;
        uint64_t writtenMs = 0;        // the last written one
        uint64_t seenMs = 0;
        uint32_t repeats = 0;
        uint64_t firstRepeatMs = 0;
    };
    Entry* Find(const char* key);
    Entry* Claim(const char* key);

    uint64_t windowMs_;
    Entry entries_[kKeyCount];
};

} // namespace diag
