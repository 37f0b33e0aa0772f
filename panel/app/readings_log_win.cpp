/*
 * Writes the readings log through one file handle. Start clamps the fan count and calls Open,
 * which checks the header, trims a cut row and positions at the end. WriteTick appends one
 * formatted row per GPU, calling Rotate first when a row would carry the file past the limit.
 * Rotate moves each old file up one number and then calls Open to begin a fresh file. size_
 * follows the bytes written, and a failed write or rotation closes the log through Stop.
 */
#include "readings_log.h"

#include <vector>

namespace {

std::wstring SystemText(DWORD code)
{
    wchar_t* text = nullptr;
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    // The system allocates the message, which is freed with LocalFree; without a message the text
    // is "error " followed by the code.
    std::wstring message = n && text ? std::wstring(text, n) : L"error " + std::to_wstring(code);
    if (text) LocalFree(text);
    // System messages end in CR LF, which is trimmed so the reason fits on one line.
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r'))
        message.pop_back();
    return message;
}

void SetError(std::wstring* error, const std::wstring& path, const wchar_t* what)
{
    // GetLastError is read here, so this must be called straight after the failing call, before
    // another API call can change it.
    if (error) *error = std::wstring(what) + L" " + path + L": " + SystemText(GetLastError());
}

} // namespace

bool ReadingsLog::Start(const std::wstring& path, int fanCount, std::wstring* error)
{
    // Any log already open is closed before the new path takes over.
    Stop();
    path_ = path;
    // Clamped to 0..3: -1 gives 0 and 7 gives 3.
    fanCount_ = fanCount < 0 ? 0 : fanCount > readingslog::kMaxFans ? readingslog::kMaxFans : fanCount;
    return Open(error);
}

void ReadingsLog::Stop()
{
    file_.Reset();
    size_ = 0;
}

bool ReadingsLog::Open(std::wstring* error)
{
    // OPEN_ALWAYS creates a missing file and opens an existing one; read-only sharing lets other
    // programs view the log but not write it.
    skin::UniqueHandle file(CreateFileW(path_.c_str(), GENERIC_READ | GENERIC_WRITE,
                                        FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        SetError(error, path_, L"Cannot open");
        return false;
    }
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.Get(), &size)) {
        SetError(error, path_, L"Cannot read");
        return false;
    }
    const std::string header = readingslog::HeaderLine(fanCount_);
    uint64_t length = static_cast<uint64_t>(size.QuadPart);
    if (length > 0) {
        // Only a log of ours is continued: its first line is our header.
        std::string start(header.size(), '\0');
        DWORD got = 0;
        // A file shorter than the header, or one starting with other bytes, is refused and left
        // unchanged; another fan count also means another header.
        if (length < header.size() ||
            !ReadFile(file.Get(), &start[0], static_cast<DWORD>(start.size()), &got, nullptr) ||
            got != start.size() || start != header) {
            if (error) *error = path_ + L" is not a readings log: choose a new file name.";
            return false;
        }
        // A row cut short at the end is dropped: look back over the last bytes.
        const uint64_t tail = length - header.size() < 4096 ? length - header.size() : 4096;
        std::vector<char> last(static_cast<size_t>(tail));
        LARGE_INTEGER at{};
        at.QuadPart = static_cast<LONGLONG>(length - tail);
        if (tail > 0 && (!SetFilePointerEx(file.Get(), at, nullptr, FILE_BEGIN) ||
                         !ReadFile(file.Get(), last.data(), static_cast<DWORD>(tail), &got, nullptr) ||
                         got != tail)) {
            SetError(error, path_, L"Cannot read");
            return false;
        }
        const size_t whole = readingslog::WholeRowsLength(last.data(), last.size());
        // 4096 bytes without a line end are no cut row of the panel's, so the file is refused
        // rather than cut back.
        if (whole == 0 && tail == last.size() && tail == 4096) {
            // Rows are far shorter: this is no log the panel wrote.
            if (error) *error = path_ + L" is not a readings log: choose a new file name.";
            return false;
        }
        // Bytes after the tail's last "\n" are dropped; with only the header and a cut row, whole
        // is 0 and length falls back to the header's size.
        length = length - tail + whole;
    }
    LARGE_INTEGER end{};
    end.QuadPart = static_cast<LONGLONG>(length);
    // Truncating at length removes the cut row and leaves the file pointer there, so every later
    // write appends.
    if (!SetFilePointerEx(file.Get(), end, nullptr, FILE_BEGIN) || !SetEndOfFile(file.Get())) {
        SetError(error, path_, L"Cannot write");
        return false;
    }
    file_ = std::move(file);
    size_ = length;
    // Only a new or empty file gets the header here; if it cannot be written, the handle is closed
    // again.
    if (length == 0 && !Append(header)) {
        SetError(error, path_, L"Cannot write");
        Stop();
        return false;
    }
    return true;
}

bool ReadingsLog::Append(const std::string& text)
{
    DWORD written = 0;
    const bool ok = WriteFile(file_.Get(), text.data(), static_cast<DWORD>(text.size()), &written,
                              nullptr) &&
                    written == text.size();
    // Even a partial write's bytes are counted, so size_ keeps matching what reached the file.
    size_ += written;
    return ok;
}

bool ReadingsLog::Rotate(std::wstring* error)
{
    // Closed first because the handle shares only reading, and the file cannot be moved while it
    // stays open.
    file_.Reset();
    using readingslog::RotatedPath;
    DeleteFileW(RotatedPath(path_, readingslog::kKeptOldFiles).c_str());
    // Moved from the highest number down, so no file is replaced before it has moved on; the moves
    // go unchecked because older files may not exist yet.
    for (int k = readingslog::kKeptOldFiles - 1; k >= 1; --k)
        MoveFileExW(RotatedPath(path_, k).c_str(), RotatedPath(path_, k + 1).c_str(),
                    MOVEFILE_REPLACE_EXISTING);
    // Once the current log has moved, Open finds no file and begins a new one with its header.
    if (!MoveFileExW(path_.c_str(), RotatedPath(path_, 1).c_str(), MOVEFILE_REPLACE_EXISTING)) {
        SetError(error, path_, L"Cannot rotate");
        return false;
    }
    return Open(error);
}

bool ReadingsLog::WriteTick(const readingslog::LocalTime& now, int gpuCount, const ReadGpu& read,
                            std::wstring* error)
{
    // The header's size goes to NeedsRotation, so a file holding only its header is never rotated.
    const size_t headerBytes = readingslog::HeaderLine(fanCount_).size();
    for (int gpu = 0; gpu < gpuCount && Running(); ++gpu) {
        // Zeroed first, so a reading the callback leaves unset is written as 0.
        int32_t values[readingslog::kReadingCount] = {};
        read(gpu, values);
        const std::string row = readingslog::FormatRow(now, gpu + 1, values, fanCount_);
        // Rotation can fall between two GPUs of one tick, which splits that tick's rows over two
        // files.
        if (readingslog::NeedsRotation(size_, row.size(), rotateBytes_, headerBytes) &&
            !Rotate(error)) {
            Stop();
            return false;
        }
        if (!Append(row)) {
            SetError(error, path_, L"Cannot write");
            Stop();
            return false;
        }
    }
    // True only while the log stays open; a gpuCount of 0 writes nothing and returns true.
    return Running();
}

readingslog::LocalTime ReadingsLog::Now()
{
    SYSTEMTIME utc{}, local{};
    GetSystemTime(&utc);
    // When the conversion fails, the UTC time is used and the offset comes out 0.
    if (!SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) local = utc;
    FILETIME u{}, l{};
    SystemTimeToFileTime(&utc, &u);
    SystemTimeToFileTime(&local, &l);
    const auto ticks = [](const FILETIME& f) {
        return static_cast<long long>((static_cast<unsigned long long>(f.dwHighDateTime) << 32) |
                                      f.dwLowDateTime);
    };
    // FILETIME counts units of 100 ns, 600,000,000 per minute: UTC+01:00 differs by 36,000,000,000
    // and gives 60.
    const long long minutes = (ticks(l) - ticks(u)) / (10000000LL * 60);
    return readingslog::LocalTime{local.wYear,  local.wMonth,  local.wDay,
                                  local.wHour,  local.wMinute, local.wSecond,
                                  static_cast<int>(minutes)};
}
