/*
 * RepeatLimiter keeps a fixed table of keyed entries without allocating: Check finds or claims a
 * key's entry and decides whether it is written now or counted as a repeat, and TakePending hands
 * out and clears the counts still held back.
 */
#include "repeat_limiter.h"

#include <cstring>

namespace diag {

namespace {

void CopyKey(char* to, const char* key)
{
    // Longer keys are cut, and Find compares only kKeyLength - 1 bytes, so keys differing only
    // past that share an entry.
    std::strncpy(to, key, RepeatLimiter::kKeyLength - 1);
    to[RepeatLimiter::kKeyLength - 1] = '\0';
}

} // namespace

RepeatLimiter::Entry* RepeatLimiter::Find(const char* key)
{
    for (Entry& entry : entries_)
        if (entry.used && std::strncmp(entry.key, key, kKeyLength - 1) == 0)
            return &entry;
    return nullptr;
}

RepeatLimiter::Entry* RepeatLimiter::Claim(const char* key)
{
    // A free entry is taken first; with none free, the one seen least recently is overwritten, its
    // held-back count dropped.
    Entry* oldest = &entries_[0];
    for (Entry& entry : entries_) {
        if (!entry.used) {
            oldest = &entry;
            break;
        }
        if (entry.seenMs < oldest->seenMs)
            oldest = &entry;
    }
    *oldest = Entry();
    oldest->used = true;
    CopyKey(oldest->key, key);
    return oldest;
}

RepeatLimiter::Verdict RepeatLimiter::Check(const char* key, uint64_t nowMs)
{
    Verdict verdict;
    Entry* entry = Find(key ? key : "");
    if (!entry) {
        entry = Claim(key ? key : "");
        entry->writtenMs = entry->seenMs = nowMs;
        verdict.write = true;
        return verdict;
    }
    entry->seenMs = nowMs;
    // Example with a 60000 ms window: written at 0, seen at 10000 and 30000 gives 2 repeats from
    // 10000; at 61000 it is written with those and reset.
    if (nowMs - entry->writtenMs < windowMs_) {
        if (entry->repeats++ == 0)
            entry->firstRepeatMs = nowMs;
        return verdict;
    }
    verdict.write = true;
    verdict.repeats = entry->repeats;
    verdict.firstRepeatMs = entry->firstRepeatMs;
    entry->writtenMs = nowMs;
    entry->repeats = 0;
    return verdict;
}

size_t RepeatLimiter::TakePending(Pending* out, size_t capacity)
{
    size_t count = 0;
    for (Entry& entry : entries_) {
        if (!entry.used || entry.repeats == 0 || count == capacity)
            continue;
        std::memcpy(out[count].key, entry.key, kKeyLength);
        out[count].repeats = entry.repeats;
        out[count].firstRepeatMs = entry.firstRepeatMs;
        ++count;
        entry.repeats = 0;
    }
    return count;
}

} // namespace diag
