#include "run_folder_win.h"

#include <windows.h>
#include <bcrypt.h>

namespace tessaro {

namespace {

bool RandomHex(wchar_t* out, size_t digits)
{
    unsigned char bytes[16];
    if (digits / 2 > sizeof bytes ||
        BCryptGenRandom(nullptr, bytes, static_cast<ULONG>(digits / 2),
                        BCRYPT_USE_SYSTEM_PREFERRED_RNG) != 0)
        return false;
    static const wchar_t kHex[] = L"0123456789abcdef";
    for (size_t i = 0; i < digits / 2; ++i) {
        out[2 * i] = kHex[bytes[i] >> 4];
        out[2 * i + 1] = kHex[bytes[i] & 15];
    }
    out[digits] = L'\0';
    return true;
}

template <typename Remove>
bool WhenFree(Remove remove)
{
    for (int attempt = 0; attempt < 40; ++attempt) {
        if (remove())
            return true;
        const DWORD error = GetLastError();
        if (error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED &&
            error != ERROR_DIR_NOT_EMPTY)
            return false;
        Sleep(50);
    }
    return false;
}

} // namespace

bool DeleteFileWhenFree(const std::wstring& path)
{
    return WhenFree([&] { return DeleteFileW(path.c_str()) != FALSE; });
}

bool RemoveFolderWhenFree(const std::wstring& folder)
{
    return WhenFree([&] { return RemoveDirectoryW(folder.c_str()) != FALSE; });
}

std::wstring CreateRunFolder()
{
    wchar_t temp[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
    if (length == 0 || length > MAX_PATH)
        return std::wstring();
    // CreateDirectoryW fails on an existing name, so a folder we get is ours.
    for (int attempt = 0; attempt < 16; ++attempt) {
        wchar_t suffix[17];
        if (!RandomHex(suffix, 16))
            return std::wstring();
        std::wstring folder = std::wstring(temp) + L"~tsr" + suffix;
        if (folder.size() + 16 >= MAX_PATH)
            return std::wstring();
        if (CreateDirectoryW(folder.c_str(), nullptr))
            return folder;
        if (GetLastError() != ERROR_ALREADY_EXISTS)
            return std::wstring();
    }
    return std::wstring();
}

bool DeleteFolderTree(const std::wstring& folder)
{
    if (folder.empty() || GetFileAttributesW(folder.c_str()) == INVALID_FILE_ATTRIBUTES)
        return true; // nothing there (any more)
    bool complete = true;
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &entry);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = entry.cFileName;
            if (name == L"." || name == L"..")
                continue;
            const std::wstring path = folder + L"\\" + name;
            const DWORD attributes = entry.dwFileAttributes;
            if (attributes & FILE_ATTRIBUTE_READONLY)
                SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
            if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
                if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
                    complete = RemoveFolderWhenFree(path) && complete;
                else
                    complete = DeleteFolderTree(path) && complete;
            } else {
                complete = DeleteFileWhenFree(path) && complete;
            }
        } while (FindNextFileW(find, &entry));
        FindClose(find);
    }
    return RemoveFolderWhenFree(folder) && complete;
}

} // namespace tessaro
