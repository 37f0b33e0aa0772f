#include "safe_delete_win.h"

#include <windows.h>

namespace tessaro {

namespace {

constexpr int kAttempts = 40;
constexpr DWORD kAttemptPauseMs = 50;

bool IsBusy(DWORD error)
{
    return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED || error == ERROR_DIR_NOT_EMPTY;
}

// The path the system gives the open entry, without the "\\?\" prefix.
std::wstring FinalPath(HANDLE entry)
{
    wchar_t buffer[MAX_PATH * 2];
    const DWORD length = GetFinalPathNameByHandleW(entry, buffer, MAX_PATH * 2, FILE_NAME_NORMALIZED);
    if (length == 0 || length >= MAX_PATH * 2)
        return std::wstring();
    std::wstring path(buffer, length);
    if (path.compare(0, 4, L"\\\\?\\") == 0)
        path.erase(0, 4);
    return path;
}

bool SamePath(const std::wstring& a, const std::wstring& b)
{
    return !a.empty() && CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                              static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

std::wstring Leaf(const std::wstring& path)
{
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// The final path of the folder that holds `path`; links above it are the
// system's and the user's business (a TEMP moved by a junction is fine).
std::wstring FinalParent(const std::wstring& path)
{
    const size_t slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos)
        return std::wstring();
    HANDLE parent = CreateFileW(path.substr(0, slash).c_str(), FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (parent == INVALID_HANDLE_VALUE)
        return std::wstring();
    std::wstring final = FinalPath(parent);
    CloseHandle(parent);
    return final;
}

enum class Outcome { Deleted, Gone, Busy, Refused };

Outcome DeleteEntry(const std::wstring& path, const std::wstring& expectedFinal);

// Deletes what the folder open as `folder` (at `path`) holds, read through
// that handle: a second opening to list it would clash with the delete
// access held. False when anything is left.
bool DeleteChildren(HANDLE folder, const std::wstring& path, const std::wstring& finalPath)
{
    alignas(8) BYTE buffer[16 * 1024];
    bool complete = true;
    FILE_INFO_BY_HANDLE_CLASS kind = FileIdBothDirectoryRestartInfo;
    while (GetFileInformationByHandleEx(folder, kind, buffer, sizeof buffer)) {
        kind = FileIdBothDirectoryInfo;
        for (BYTE* at = buffer;;) {
            const auto* entry = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(at);
            const std::wstring name(entry->FileName, entry->FileNameLength / sizeof(wchar_t));
            if (name != L"." && name != L"..") {
                const Outcome outcome = DeleteEntry(path + L"\\" + name, finalPath + L"\\" + name);
                complete = complete && (outcome == Outcome::Deleted || outcome == Outcome::Gone);
            }
            if (entry->NextEntryOffset == 0)
                break;
            at += entry->NextEntryOffset;
        }
    }
    return complete && GetLastError() == ERROR_NO_MORE_FILES;
}

// One attempt at the entry: opened as itself, checked, emptied when it is a
// real folder, marked for deletion; it goes when the handle closes.
Outcome DeleteEntryOnce(const std::wstring& path, const std::wstring& expectedFinal)
{
    HANDLE entry = CreateFileW(path.c_str(), DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES | FILE_LIST_DIRECTORY,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                               FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (entry == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return Outcome::Gone;
        return IsBusy(error) ? Outcome::Busy : Outcome::Refused;
    }
    FILE_BASIC_INFO info;
    Outcome outcome = Outcome::Refused;
    // Opened as something else than the entry: the system followed a link.
    if (GetFileInformationByHandleEx(entry, FileBasicInfo, &info, sizeof info) &&
        SamePath(FinalPath(entry), expectedFinal)) {
        const bool isLink = (info.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
        const bool isFolder = (info.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        bool emptied = true;
        if (isFolder && !isLink)
            emptied = DeleteChildren(entry, path, expectedFinal);
        if (!isLink && (info.FileAttributes & FILE_ATTRIBUTE_READONLY)) {
            info.FileAttributes &= ~FILE_ATTRIBUTE_READONLY;
            if (info.FileAttributes == 0)
                info.FileAttributes = FILE_ATTRIBUTE_NORMAL;
            SetFileInformationByHandle(entry, FileBasicInfo, &info, sizeof info);
        }
        FILE_DISPOSITION_INFO dispose = {TRUE};
        if (emptied && SetFileInformationByHandle(entry, FileDispositionInfo, &dispose, sizeof dispose))
            outcome = Outcome::Deleted;
        else
            outcome = !emptied || IsBusy(GetLastError()) ? Outcome::Busy : Outcome::Refused;
    }
    CloseHandle(entry);
    return outcome;
}

Outcome DeleteEntry(const std::wstring& path, const std::wstring& expectedFinal)
{
    Outcome outcome = Outcome::Refused;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        outcome = DeleteEntryOnce(path, expectedFinal);
        if (outcome != Outcome::Busy)
            return outcome;
        Sleep(kAttemptPauseMs);
    }
    return outcome;
}

} // namespace

bool DeleteFolderTree(const std::wstring& path)
{
    if (path.empty() || GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES)
        return true; // nothing there (any more)
    const std::wstring parent = FinalParent(path);
    if (parent.empty())
        return false;
    const Outcome outcome = DeleteEntry(path, parent + L"\\" + Leaf(path));
    return outcome == Outcome::Deleted || outcome == Outcome::Gone;
}

} // namespace tessaro
