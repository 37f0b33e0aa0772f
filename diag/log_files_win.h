// A log's files in a folder on Windows (LogFiles over CreateFileW and
// MoveFileExW), the system clock for its lines, and the folder every
// program logs into.
#pragma once

#include "program_log.h"

#include <memory>
#include <string>

namespace diag {

// %LOCALAPPDATA%\Dravenor\Kestrovan, created when missing; empty when the
// user has no local application data folder, or when Dravenor or Kestrovan
// is a link or junction (the program then keeps no log).
std::wstring LogFolder();

// The files NAME.log, NAME.1.log, ... of program in folder. Each line opens
// the current file, appends and closes it again, so readers (Notepad, a
// support tool) and a second copy of the program never find it locked.
// Nothing is written, renamed or deleted while the folder, the folder above
// it or the file is a link or junction.
std::unique_ptr<LogFiles> MakeLogFiles(const std::wstring& folder, const std::wstring& program,
                                      const LogLimits& limits);

std::unique_ptr<LogClock> MakeSystemLogClock();

// UTF-8 of a wide text (file names, command lines) for a log line.
std::string Utf8(const wchar_t* text);

} // namespace diag
