/*
 * Makes the run's private folder: a random name under the user's temporary folder, created with
 * admin-only security, then held open so it cannot be renamed or removed while the run lasts.
 * Create retries only on name clashes. It rejects a folder that turns out to be a link or whose
 * security does not check out, and deletes it again on such a failure. IsRunFolderName accepts the
 * same name shape: the prefix plus 16 lowercase hex digits.
 */
#include "run_folder_win.h"

#include "admin_only_folder_win.h"

#include <ntsecapi.h> // RtlGenRandom, in ADVAPI32 (a DLL the system protects, unlike bcrypt.dll)

namespace tessaro {

namespace {

constexpr wchar_t kPrefix[] = L"~tsr";
constexpr size_t kHexDigits = 16;

bool IsLink(DWORD attributes) { return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0; }

bool RandomHex(wchar_t* out, size_t digits)
{
    unsigned char bytes[16];
    // Each random byte gives two digits, so 16 digits take 8 bytes. A request needing more than
    // the 16-byte buffer is refused.
    if (digits / 2 > sizeof bytes || !RtlGenRandom(bytes, static_cast<ULONG>(digits / 2)))
        return false;
    static const wchar_t kHex[] = L"0123456789abcdef";
    for (size_t i = 0; i < digits / 2; ++i) {
        out[2 * i] = kHex[bytes[i] >> 4];
        out[2 * i + 1] = kHex[bytes[i] & 15];
    }
    out[digits] = L'\0';
    return true;
}

} // namespace

bool RunFolder::Create()
{
    Release();
    path_.clear();
    wchar_t temp[MAX_PATH + 1];
    // GetTempPathW returns 0 on failure and a length above MAX_PATH when the path does not fit;
    // both end Create.
    const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
    if (length == 0 || length > MAX_PATH)
        return false;
    // CreateDirectoryW fails on an existing name, so a folder we get is ours.
    std::wstring folder;
    // Up to 16 names are tried. Only an already-existing name moves on to a new one; any other
    // failure stops at once.
    for (int attempt = 0; attempt < 16 && folder.empty(); ++attempt) {
        wchar_t suffix[kHexDigits + 1];
        if (!RandomHex(suffix, kHexDigits))
            return false;
        const std::wstring candidate = std::wstring(temp) + kPrefix + suffix;
        // Keeps 16 characters of MAX_PATH spare for the names later joined to the folder's path.
        if (candidate.size() + 16 >= MAX_PATH)
            return false;
        if (CreateAdminOnlyFolder(candidate))
            folder = candidate;
        else if (GetLastError() != ERROR_ALREADY_EXISTS)
            return false;
    }
    if (folder.empty())
        return false;
    // Held without delete sharing: neither it nor a folder above it can be
    // renamed or removed while the run lasts, so its path keeps naming it.
    hold_ = CreateFileW(folder.c_str(), READ_CONTROL | FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES,
                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                        FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    // Read after the handle is open. The handle was opened with FILE_FLAG_OPEN_REPARSE_POINT, so
    // it is the entry itself and not the target of a link.
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    if (hold_ == INVALID_HANDLE_VALUE || attributes == INVALID_FILE_ATTRIBUTES || IsLink(attributes) ||
        !IsAdminOnlyFolder(hold_)) {
        Release();
        DeleteFolderTree(folder);
        return false;
    }
    path_ = folder;
    return true;
}

void RunFolder::Release()
{
    if (hold_ != INVALID_HANDLE_VALUE) {
        CloseHandle(hold_);
        hold_ = INVALID_HANDLE_VALUE;
    }
}

bool IsRunFolderName(const std::wstring& folder)
{
    const size_t slash = folder.find_last_of(L"\\/");
    const std::wstring name = slash == std::wstring::npos ? folder : folder.substr(slash + 1);
    if (name.size() != 4 + kHexDigits || name.compare(0, 4, kPrefix) != 0)
        return false;
    // Only lowercase hex passes, matching what RandomHex writes. A 20-character name with the
    // prefix and an uppercase digit is rejected.
    return name.find_first_not_of(L"0123456789abcdef", 4) == std::wstring::npos;
}

} // namespace tessaro
