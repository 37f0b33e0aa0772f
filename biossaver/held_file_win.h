// A file the tool wrote, read back once and held: while held, no one can
// write, rename, replace or delete it, and what the run shows and saves is
// the bytes read here, never the file read again later.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tessaro {

class HeldFile {
public:
    HeldFile() = default;
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
    ~HeldFile() { Release(); }

    // Opens `path` for reading with read sharing only, refusing a link or a
    // file with other names (hard links), and reads it whole. False, holding
    // nothing, when it cannot be opened or read, or is longer than maxLength.
    bool Hold(const wchar_t* path, size_t maxLength);

    bool IsHeld() const { return handle_ != INVALID_HANDLE_VALUE; }
    const std::vector<uint8_t>& Bytes() const { return bytes_; }

    // Closes the file (so it can be deleted); the bytes stay.
    void Release();

private:
    HANDLE handle_ = INVALID_HANDLE_VALUE;
    std::vector<uint8_t> bytes_;
};

// Writes `bytes` to `path`, replacing a file that is there. A part written
// before a failure is removed again.
bool WriteWholeFile(const wchar_t* path, const std::vector<uint8_t>& bytes);

} // namespace tessaro
