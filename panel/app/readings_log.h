// The readings log: the twenty readings of every GPU, one CSV row per GPU per
// tick, into a file the user chose (format and rotation in readings_csv.h).
// Each row goes out with one write straight to the file, so a crash of the
// panel loses at most the row being written; a row cut by a power loss is
// trimmed away when the log is continued. An existing file is continued only
// when it is one of our logs (same header); any other file is left untouched.
#pragma once

#include "readings_csv.h"
#include "win_owners.h"

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

class ReadingsLog {
public:
    // Fills the twenty readings of a GPU (0-based index).
    using ReadGpu = std::function<void(int gpu, int32_t values[readingslog::kReadingCount])>;

    ReadingsLog() = default;
    ReadingsLog(const ReadingsLog&) = delete;
    ReadingsLog& operator=(const ReadingsLog&) = delete;

    // Opens (or continues) the log at path, with columns for fanCount fans
    // (0..3). False with a line for the user in *error when it cannot be
    // opened or is no log of ours (another header: other columns).
    bool Start(const std::wstring& path, int fanCount, std::wstring* error);
    bool Start(const std::wstring& path, std::wstring* error)
    {
        return Start(path, readingslog::kMaxFans, error);
    }
    void Stop();
    bool Running() const { return static_cast<bool>(file_); }
    const std::wstring& Path() const { return path_; }

    // One row for each of gpuCount GPUs, stamped with now. A failed write
    // stops the log (false, with the reason in *error).
    bool WriteTick(const readingslog::LocalTime& now, int gpuCount, const ReadGpu& read,
                   std::wstring* error);

    // The rotation limit (the default is kRotateBytes; tests use a small one).
    void SetRotateBytes(uint64_t bytes) { rotateBytes_ = bytes; }

    // The local time now, with its offset from UTC.
    static readingslog::LocalTime Now();

private:
    bool Open(std::wstring* error);
    bool Rotate(std::wstring* error);
    bool Append(const std::string& text);

    skin::UniqueHandle file_;
    std::wstring path_;
    int fanCount_ = readingslog::kMaxFans;
    uint64_t size_ = 0;
    uint64_t rotateBytes_ = readingslog::kRotateBytes;
};
