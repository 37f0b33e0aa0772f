// What a crash leaves behind: an unhandled exception (or an abort) writes a
// minidump of the process beside the log and says so in the log. dbghelp.dll
// is loaded from the system directory when this is installed, not in the
// crash, when the loader may be the thing that broke.
#pragma once

#include <string>

namespace diag {

// Installs the process's unhandled-exception filter and abort handler; dumps
// go into folder as program-YYYYMMDD-HHMMSS.dmp. Older dumps of the program
// beyond the newest kKeptDumps - 1 are deleted now, so a crash leaves at most
// kKeptDumps. False when dumps cannot be written (no dbghelp): crashes are
// then still logged.
constexpr size_t kKeptDumps = 5;
bool InstallCrashDump(const std::wstring& folder, const std::wstring& program);

} // namespace diag
