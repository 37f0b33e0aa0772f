/*
 * Keeps each log as a ring of kLogEntries slots and lists it back in order. The counter `next`
 * both numbers each entry and picks its slot (next % kLogEntries). LogLines starts at the mark, or
 * at the oldest entry still held if that is later.
 */
#include "state_log.h"

#include <cstring>

namespace vgpu {

void AppendLog(Log& log, uint64_t nowMs, const std::string& text)
{
    LogEntry& e = log.entries[log.next % kLogEntries];
    e.sequence = log.next;
    e.timeMs = nowMs;
    std::memset(e.text, 0, sizeof e.text);
    // Because the buffer was zeroed and one byte is held back, the text always ends with a null;
    // longer text is cut off.
    std::strncpy(e.text, text.c_str(), sizeof e.text - 1);
    ++log.next;
}

std::vector<std::string> LogLines(const Log& log)
{
    std::vector<std::string> lines;
    uint64_t first = log.mark;
    if (log.next > uint64_t(kLogEntries) && first < log.next - kLogEntries)
        first = log.next - kLogEntries;   // older entries were overwritten
    for (uint64_t seq = first; seq < log.next; ++seq) {
        const LogEntry& e = log.entries[seq % kLogEntries];
        lines.emplace_back(e.text, strnlen(e.text, sizeof e.text));
    }
    return lines;
}

} // namespace vgpu
