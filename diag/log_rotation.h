// The rotation rule of a program's log: NAME.log is the current file, NAME.1.log
// and NAME.2.log the older ones. Before a line would take the current file
// past the cap, the files move down one place (the oldest goes) and a new
// current file begins, so no file ever grows past the cap. Portable: the file
// operations are behind LogFiles (Windows files in the programs, memory in
// tests).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace diag {

struct LogLimits {
    uint64_t capBytes = 256 * 1024;   // per file
    int oldFiles = 2;                 // NAME.1.log ... NAME.<oldFiles>.log
};

// One log's files, by generation: 0 is the current file, 1 the newest old one.
class LogFiles {
public:
    virtual ~LogFiles() = default;
    // Held across one line's size check, rotation and append: a second copy
    // of the program, starting, writes the same log. False when it could not
    // be had in time (the line is written all the same).
    virtual bool Lock() { return true; }
    virtual void Unlock() {}
    // Bytes in a generation's file; 0 when it does not exist.
    virtual uint64_t Size(int generation) = 0;
    // Appends to the current file, creating it when missing.
    virtual bool Append(const char* bytes, size_t length) = 0;
    // Renames generation from to generation to, replacing it.
    virtual bool Move(int from, int to) = 0;
    virtual bool Remove(int generation) = 0;
};

// Appends one line (at most capBytes long), rotating first when the current
// file would pass the cap. False when the line could not be written.
bool AppendRotating(LogFiles& files, const char* line, size_t length, const LogLimits& limits);

// "Mirvale.log", "Mirvale.1.log", ...
std::wstring LogFileName(const std::wstring& program, int generation);

// Crash dumps beside the log: "Mirvale-20261217-174001.dmp" (local time), so
// that names sort by age. Written into out with its terminating zero, without
// allocating (a crash handler calls it); false when it does not fit.
bool DumpFileName(wchar_t* out, size_t capacity, const wchar_t* program, int year, int month, int day, int hour,
                  int minute, int second);
// Of the names in a folder, the program's dumps to delete so that at most
// keep remain (the newest ones); other files are never chosen.
std::vector<std::wstring> DumpsToRemove(const std::vector<std::wstring>& names, const std::wstring& program,
                                        size_t keep);

} // namespace diag
