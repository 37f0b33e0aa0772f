/*
 * Holds a file open with read-only sharing and keeps a copy of its bytes; it also writes a buffer
 * out as a whole file. On any failure, Hold releases the handle, so IsHeld turns false. Release
 * keeps the bytes, and the destructor calls it.
 */
#include "held_file_win.h"

namespace tessaro {

bool HeldFile::Hold(const wchar_t* path, size_t maxLength)
{
    // Drops any earlier file and bytes first, so a failed Hold holds nothing.
    Release();
    bytes_.clear();
    if (!path || !*path)
        return false;
    // FILE_FLAG_OPEN_REPARSE_POINT opens a link itself rather than its target, so the attribute
    // test below sees it and refuses it.
    handle_ = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle_ == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION info;
    LARGE_INTEGER size;
    const bool plainFile = GetFileInformationByHandle(handle_, &info) &&
                           !(info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) &&
                           info.nNumberOfLinks <= 1 && GetFileSizeEx(handle_, &size) && size.QuadPart >= 0 &&
                           static_cast<unsigned long long>(size.QuadPart) <= maxLength;
    bool read = false;
    if (plainFile) {
        const size_t length = static_cast<size_t>(size.QuadPart);
        // Bounded by maxLength, which the caller keeps to a few BIOS sizes.
        std::vector<uint8_t> bytes(length);
        size_t done = 0;
        while (bytes.size() == length && done < length) {
            // Reads go at most 1 MiB at a time to fit ReadFile's DWORD count: a 2.5 MiB file takes
            // reads of 1, 1 and 0.5 MiB.
            const DWORD want = static_cast<DWORD>(length - done > (1u << 20) ? (1u << 20) : length - done);
            DWORD got = 0;
            // An early end of file counts as a failed read.
            if (!ReadFile(handle_, bytes.data() + done, want, &got, nullptr) || got == 0)
                break;
            done += got;
        }
        read = bytes.size() == length && done == length;
        if (read)
            bytes_.swap(bytes);
    }
    if (!read)
        Release();
    return read;
}

void HeldFile::Release()
{
    if (handle_ != INVALID_HANDLE_VALUE) {
        CloseHandle(handle_);
        // Reset so that a second Release, or the destructor, does not close the handle twice.
        handle_ = INVALID_HANDLE_VALUE;
    }
}

bool WriteWholeFile(const wchar_t* path, const std::vector<uint8_t>& bytes)
{
    // CREATE_ALWAYS truncates an existing file; sharing 0 keeps others out while it is written.
    HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    size_t done = 0;
    bool written = true;
    while (written && done < bytes.size()) {
        const DWORD chunk = static_cast<DWORD>(bytes.size() - done > (1u << 20) ? (1u << 20) : bytes.size() - done);
        DWORD put = 0;
        written = WriteFile(file, bytes.data() + done, chunk, &put, nullptr) && put == chunk;
        done += put;
    }
    // Saved before CloseHandle and DeleteFileW can change it, and restored so the caller sees the
    // write's own error.
    const DWORD error = GetLastError();
    CloseHandle(file);
    if (!written) {
        DeleteFileW(path);
        SetLastError(error);
    }
    return written;
}

} // namespace tessaro
