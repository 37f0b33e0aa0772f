// Finding and ending the processes of a program by its executable file name
// (e.g. L"zentrac.exe"); names are compared ignoring case.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

// 1 when no running process has the executable file name exeName (also when
// the process list cannot be taken), 0 when at least one has.
int IsProcessAbsent(const wchar_t* exeName);

// The IDs of the running processes with the executable file name exeName
// (empty also when the process list cannot be taken).
std::vector<unsigned long> ProcessIdsByName(const wchar_t* exeName);

// Ends every process with the executable file name exeName, with exit code 9.
// 1 when none was ended, 0 when at least one was.
int TerminateProcessesByName(const wchar_t* exeName);

// The same for every process whose executable file name contains namePart
// (e.g. L"GPU-Z" finds "GPU-Z.2.50.0.exe"), ignoring case.
int IsProcessNamePartAbsent(const wchar_t* namePart);
int TerminateProcessesWithNamePart(const wchar_t* namePart);

// Calls visit with the executable file name of every running process (length
// in characters, not zero-terminated); false (nothing visited) when the
// process list cannot be taken. One system query fills buffer, which a
// caller that asks often keeps between calls.
bool ForEachRunningExeName(const std::function<void(const wchar_t* name, std::size_t length)>& visit,
                           std::vector<unsigned char>& buffer);
