// One line of a program's log, e.g.
//   2026-12-17 17:40:01.123 1234/5678 driver: GetFullNameNvAPI: status -5
// local time, process/thread ID, a category word and the text, ended by CRLF
// (the file is read with Notepad on the user's machine). Portable.
#pragma once

#include <cstddef>
#include <cstdint>

namespace diag {

struct LogStamp {
    int year = 0, month = 0, day = 0;
    int hour = 0, minute = 0, second = 0, millisecond = 0;
    uint32_t processId = 0;
    uint32_t threadId = 0;
};

// Longest line in bytes, its CRLF included; longer texts are cut with "...".
constexpr size_t kMaxLogLineLength = 512;

// Writes the line and a terminating zero into out and returns the line's
// length in bytes (0 when capacity is below kMaxLogLineLength + 1). Control characters in category and text become
// '?', tabs spaces; a cut never splits a UTF-8 character. No allocation, so a
// crash handler may call it.
size_t FormatLogLine(char* out, size_t capacity, const LogStamp& stamp, const char* category, const char* text);

} // namespace diag
