#include "log_line.h"

#include <cstdio>
#include <cstring>

namespace diag {

namespace {

constexpr char kCut[] = "...";
constexpr char kLineEnd[] = "\r\n";

char Printable(unsigned char c)
{
    if (c == '\t') return ' ';
    if (c < 0x20 || c == 0x7F) return '?';
    return static_cast<char>(c);
}

bool IsUtf8Continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Copies text into out[at..limit), cleaned; returns the new end. When text
// does not fit, ends with "..." at a character boundary.
size_t AppendClean(char* out, size_t at, size_t limit, const char* text)
{
    const size_t length = std::strlen(text);
    const size_t room = limit - at;
    if (length <= room) {
        for (size_t i = 0; i < length; ++i) out[at + i] = Printable(static_cast<unsigned char>(text[i]));
        return at + length;
    }
    size_t keep = room >= sizeof kCut - 1 ? room - (sizeof kCut - 1) : 0;
    // Back up to the first byte of a character: a cut multi-byte character
    // would make the whole line unreadable as UTF-8.
    while (keep > 0 && IsUtf8Continuation(static_cast<unsigned char>(text[keep])))
        --keep;
    for (size_t i = 0; i < keep; ++i) out[at + i] = Printable(static_cast<unsigned char>(text[i]));
    at += keep;
    for (size_t i = 0; i < sizeof kCut - 1 && at < limit; ++i) out[at++] = kCut[i];
    return at;
}

} // namespace

size_t FormatLogLine(char* out, size_t capacity, const LogStamp& stamp, const char* category, const char* text)
{
    if (!out || capacity < kMaxLogLineLength + 1)
        return 0;
    const int head = std::snprintf(out, capacity, "%04d-%02d-%02d %02d:%02d:%02d.%03d %lu/%lu ", stamp.year,
                                   stamp.month, stamp.day, stamp.hour, stamp.minute, stamp.second,
                                   stamp.millisecond, static_cast<unsigned long>(stamp.processId),
                                   static_cast<unsigned long>(stamp.threadId));
    if (head <= 0)
        return 0;
    // Out-of-range stamp fields can only make the head longer; keep room for
    // the line end whatever they hold.
    const size_t limit = kMaxLogLineLength - (sizeof kLineEnd - 1);
    size_t at = static_cast<size_t>(head) < limit ? static_cast<size_t>(head) : limit;
    at = AppendClean(out, at, limit, category ? category : "");
    at = AppendClean(out, at, limit, ": ");
    at = AppendClean(out, at, limit, text ? text : "");
    std::memcpy(out + at, kLineEnd, sizeof kLineEnd);   // with its terminating zero
    return at + sizeof kLineEnd - 1;
}

} // namespace diag
