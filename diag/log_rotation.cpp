#include "log_rotation.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>

namespace diag {

bool AppendRotating(LogFiles& files, const char* line, size_t length, const LogLimits& limits)
{
    if (length == 0)
        return true;
    if (length > limits.capBytes)
        return false;   // could never fit: refused rather than breaking the cap
    const uint64_t size = files.Size(0);
    if (size > 0 && size + length > limits.capBytes) {
        if (limits.oldFiles > 0) {
            files.Remove(limits.oldFiles);
            for (int generation = limits.oldFiles - 1; generation >= 0; --generation)
                files.Move(generation, generation + 1);
        } else {
            files.Remove(0);
        }
        // A current file that could not be moved away (another program has
        // it open without sharing) is never written past its cap.
        if (files.Size(0) + length > limits.capBytes)
            return false;
    }
    return files.Append(line, length);
}

std::wstring LogFileName(const std::wstring& program, int generation)
{
    if (generation <= 0)
        return program + L".log";
    return program + L"." + std::to_wstring(generation) + L".log";
}

bool DumpFileName(wchar_t* out, size_t capacity, const wchar_t* program, int year, int month, int day, int hour,
                  int minute, int second)
{
    if (!out || capacity == 0 || !program)
        return false;
    const int length = std::swprintf(out, capacity, L"%ls-%04d%02d%02d-%02d%02d%02d.dmp", program, year, month,
                                     day, hour, minute, second);
    if (length < 0 || static_cast<size_t>(length) >= capacity) {
        out[0] = L'\0';
        return false;
    }
    return true;
}

namespace {

wchar_t Lower(wchar_t c) { return static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c))); }

// program-YYYYMMDD-HHMMSS.dmp, the program's name compared without case
// (Windows file names).
bool IsDumpOf(const std::wstring& name, const std::wstring& program)
{
    const std::wstring tail = L"-00000000-000000.dmp";
    if (name.size() != program.size() + tail.size())
        return false;
    for (size_t i = 0; i < program.size(); ++i)
        if (Lower(name[i]) != Lower(program[i]))
            return false;
    for (size_t i = 0; i < tail.size(); ++i) {
        const wchar_t c = name[program.size() + i];
        if (tail[i] == L'0' ? !(c >= L'0' && c <= L'9') : Lower(c) != tail[i])
            return false;
    }
    return true;
}

} // namespace

std::vector<std::wstring> DumpsToRemove(const std::vector<std::wstring>& names, const std::wstring& program,
                                        size_t keep)
{
    std::vector<std::wstring> dumps;
    for (const std::wstring& name : names)
        if (IsDumpOf(name, program))
            dumps.push_back(name);
    if (dumps.size() <= keep)
        return {};
    // The time stamp sorts the same way in every name of one program.
    std::sort(dumps.begin(), dumps.end(), [&](const std::wstring& a, const std::wstring& b) {
        return a.compare(program.size(), std::wstring::npos, b, program.size(), std::wstring::npos) < 0;
    });
    dumps.resize(dumps.size() - keep);
    return dumps;
}

} // namespace diag
