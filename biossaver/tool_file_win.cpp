/*
 * Turns the embedded libx-compressed tool into a file the process can run. ExpandToolPayload
 * decodes the resource into a heap buffer held by ExpandedTool. WriteLockedToolFile then writes
 * that buffer to a new file, closes it, and reopens it for reading while denying write and delete
 * sharing. It compares the contents before handing back the read handle. The caller keeps that
 * handle open while the program starts, then closes it so the file can be deleted.
 */
#include "tool_file_win.h"

#include "libx.h"
#include "resource.h"

#include <cstring>
#include <new>

namespace tessaro {

namespace {

bool WriteAll(HANDLE file, const uint8_t* data, size_t length)
{
    while (length > 0) {
        // WriteFile takes a DWORD count, so the buffer goes out in pieces of at most 1 MiB; a 2.5
        // MiB tool is written as 1, 1 and 0.5 MiB.
        const DWORD chunk = length > (1u << 20) ? (1u << 20) : static_cast<DWORD>(length);
        DWORD written = 0;
        // A short write counts as failure and is not retried.
        if (!WriteFile(file, data, chunk, &written, nullptr) || written != chunk)
            return false;
        data += chunk;
        length -= chunk;
    }
    return true;
}

bool HoldsExactly(HANDLE file, const uint8_t* data, size_t length)
{
    LARGE_INTEGER size;
    // The size is checked first, so bytes added after the expected length also fail the check.
    if (!GetFileSizeEx(file, &size) || static_cast<unsigned long long>(size.QuadPart) != length)
        return false;
    static const DWORD kChunk = 1u << 16;
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[kChunk]);
    if (!buffer)
        return false;
    while (length > 0) {
        const DWORD want = length > kChunk ? kChunk : static_cast<DWORD>(length);
        DWORD got = 0;
        if (!ReadFile(file, buffer.get(), want, &got, nullptr) || got != want ||
            std::memcmp(buffer.get(), data, want) != 0)
            return false;
        data += want;
        length -= want;
    }
    return true;
}

} // namespace

bool ExpandToolPayload(HMODULE module, ExpandedTool& tool)
{
    // Reset first so a reused ExpandedTool never keeps bytes from an earlier call when this one
    // fails.
    tool = ExpandedTool();
    HRSRC info = FindResourceW(module, MAKEINTRESOURCEW(IDR_TOOL_PAYLOAD), RT_RCDATA);
    if (!info)
        return false;
    HGLOBAL loaded = LoadResource(module, info);
    const DWORD size = SizeofResource(module, info);
    const uint8_t* stream = loaded ? static_cast<const uint8_t*>(LockResource(loaded)) : nullptr;
    if (!stream || size == 0)
        return false;
    // The output buffer is sized from the compressed size. Decode returns the end of what it
    // wrote, or null on a broken stream, and that end gives the tool's length.
    const size_t capacity = libx::DecodeCapacity(size);
    std::unique_ptr<uint8_t[]> output(new (std::nothrow) uint8_t[capacity]);
    std::unique_ptr<libx::Model> model(new (std::nothrow) libx::Model);
    if (!output || !model)
        return false;
    const uint8_t* end = libx::Decode(*model, stream, size, output.get(), capacity);
    if (!end)
        return false;
    tool.length = static_cast<size_t>(end - output.get());
    tool.bytes = std::move(output);
    return true;
}

HANDLE WriteLockedToolFile(const wchar_t* path, const ExpandedTool& tool)
{
    if (!tool.bytes)
        return INVALID_HANDLE_VALUE;
    // Sharing 0 keeps others from opening the file while it is being written.
    HANDLE writer = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (writer == INVALID_HANDLE_VALUE)
        return INVALID_HANDLE_VALUE;
    const bool written = WriteAll(writer, tool.bytes.get(), tool.length);
    CloseHandle(writer);
    // The write handle cannot stay open (the loader would be refused), so the
    // file is reopened without write or delete sharing and checked: what runs
    // is what was written even if it was touched in between.
    HANDLE reader = INVALID_HANDLE_VALUE;
    if (written)
        reader = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (reader != INVALID_HANDLE_VALUE && HoldsExactly(reader, tool.bytes.get(), tool.length))
        return reader;
    if (reader != INVALID_HANDLE_VALUE)
        CloseHandle(reader);
    // Reached on every failure after the file was created, including a mismatch on read-back, so
    // no unchecked file is left behind to run.
    DeleteFileW(path);
    return INVALID_HANDLE_VALUE;
}

} // namespace tessaro
