#include "log_files_win.h"

#include <windows.h>
#include <shlobj.h>

namespace diag {

namespace {

// Whether path is a link or junction, or cannot be looked at for another
// reason than its absence. The log folder lies where every program of the
// user can write: a link there would let such a program steer an elevated
// one's renames, deletions and writes into any folder it names.
bool IsLinkOrUnknown(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        return error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND;
    }
    return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

std::wstring ParentOf(const std::wstring& path)
{
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos || slash == 0 ? std::wstring() : path.substr(0, slash);
}

class WinLogFiles : public LogFiles {
public:
    WinLogFiles(const std::wstring& folder, const std::wstring& program, int generations)
        : folder_(folder), parent_(ParentOf(folder))
    {
        for (int generation = 0; generation < generations; ++generation)
            paths_.push_back(folder + L"\\" + LogFileName(program, generation));
        const std::wstring lockName = L"Local\\Kestrovan.Log." + program;
        lock_ = CreateMutexW(nullptr, FALSE, lockName.c_str());
    }
    ~WinLogFiles() override
    {
        if (lock_) CloseHandle(lock_);
    }

    bool Lock() override
    {
        if (!lock_) return false;
        const DWORD waited = WaitForSingleObject(lock_, 1000);
        // An abandoned lock (a copy ended while writing) is ours now.
        return waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
    }
    void Unlock() override { ReleaseMutex(lock_); }

    uint64_t Size(int generation) override
    {
        WIN32_FILE_ATTRIBUTE_DATA data;
        if (!Valid(generation) || !GetFileAttributesExW(paths_[generation].c_str(), GetFileExInfoStandard, &data))
            return 0;
        return (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    }

    bool Append(const char* bytes, size_t length) override
    {
        if (!IsSafe(0)) return false;
        // Opened as the entry itself: a link put in place of the file after
        // the check is written through by nobody.
        HANDLE file = CreateFileW(paths_[0].c_str(), FILE_APPEND_DATA | FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (file == INVALID_HANDLE_VALUE) return false;
        BY_HANDLE_FILE_INFORMATION info;
        bool ok = GetFileInformationByHandle(file, &info) && !(info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
        DWORD written = 0;
        ok = ok && WriteFile(file, bytes, static_cast<DWORD>(length), &written, nullptr) && written == length;
        CloseHandle(file);
        return ok;
    }

    bool Move(int from, int to) override
    {
        return Valid(from) && Valid(to) && IsSafe(from) && IsSafe(to)
            && MoveFileExW(paths_[from].c_str(), paths_[to].c_str(), MOVEFILE_REPLACE_EXISTING);
    }

    bool Remove(int generation) override
    {
        return Valid(generation) && IsSafe(generation) && DeleteFileW(paths_[generation].c_str());
    }

private:
    bool Valid(int generation) const { return generation >= 0 && generation < static_cast<int>(paths_.size()); }

    // Checked before every step, since the folder can be swapped at any
    // time: neither the folder, nor the one above it, nor the file may be a
    // link. Logging is skipped rather than done through one.
    bool IsSafe(int generation) const
    {
        return !IsLinkOrUnknown(folder_) && (parent_.empty() || !IsLinkOrUnknown(parent_))
            && !IsLinkOrUnknown(paths_[generation]);
    }

    std::wstring folder_;
    std::wstring parent_;
    std::vector<std::wstring> paths_;
    HANDLE lock_ = nullptr;
};

class SystemLogClock : public LogClock {
public:
    LogStamp Now() override
    {
        SYSTEMTIME now;
        GetLocalTime(&now);
        LogStamp stamp;
        stamp.year = now.wYear;
        stamp.month = now.wMonth;
        stamp.day = now.wDay;
        stamp.hour = now.wHour;
        stamp.minute = now.wMinute;
        stamp.second = now.wSecond;
        stamp.millisecond = now.wMilliseconds;
        stamp.processId = GetCurrentProcessId();
        stamp.threadId = GetCurrentThreadId();
        return stamp;
    }
    uint64_t MonotonicMs() override { return GetTickCount64(); }
};

} // namespace

std::wstring LogFolder()
{
    PWSTR base = nullptr;
    if (FAILED(SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_CREATE, nullptr, &base)) || !base) {
        CoTaskMemFree(base);
        return {};
    }
    std::wstring folder = base;
    CoTaskMemFree(base);
    for (const wchar_t* part : {L"\\Dravenor", L"\\Kestrovan"}) {
        folder += part;
        if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
            return {};
        if (IsLinkOrUnknown(folder))
            return {}; // no log rather than one written through a link
    }
    return folder;
}

std::unique_ptr<LogFiles> MakeLogFiles(const std::wstring& folder, const std::wstring& program,
                                       const LogLimits& limits)
{
    return std::make_unique<WinLogFiles>(folder, program, limits.oldFiles + 1);
}

std::unique_ptr<LogClock> MakeSystemLogClock() { return std::make_unique<SystemLogClock>(); }

std::string Utf8(const wchar_t* text)
{
    if (!text || !*text) return {};
    const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 1) return {};
    std::string out(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, &out[0], length, nullptr, nullptr);
    out.resize(static_cast<size_t>(length) - 1);
    return out;
}

} // namespace diag
