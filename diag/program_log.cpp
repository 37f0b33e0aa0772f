/*
 * Logger serializes every line under one mutex: Write, WriteFailure and Close take it and call
 * WriteLocked, which stamps and formats the line, takes the files' cross-process lock and appends
 * with rotation. WriteFailure first asks the repeat limiter whether the key is due, and Close
 * writes the counts it still holds as "repeated" lines before dropping files and clock. Until
 * Open, and after Close, WriteLocked returns at once.
 */
#include "program_log.h"

#include <chrono>
#include <cstdio>
#include <thread>

namespace diag {

namespace {

constexpr size_t kTextLength = 400;   // a line's text before it is cut

} // namespace

void Logger::Open(std::unique_ptr<LogFiles> files, std::unique_ptr<LogClock> clock, const LogLimits& limits)
{
    std::lock_guard<std::mutex> hold(lock_);
    files_ = std::move(files);
    clock_ = std::move(clock);
    limits_ = limits;
    // A fresh limiter, so counts from an earlier opening are not reported into the new files.
    repeats_ = RepeatLimiter();
}

void Logger::Close()
{
    std::lock_guard<std::mutex> hold(lock_);
    if (!files_)
        return;
    RepeatLimiter::Pending pending[RepeatLimiter::kKeyCount];
    const size_t count = repeats_.TakePending(pending, RepeatLimiter::kKeyCount);
    // One time for all pending lines; each line's seconds run from its key's first held-back
    // repeat.
    const uint64_t now = clock_->MonotonicMs();
    for (size_t i = 0; i < count; ++i) {
        char text[kTextLength];
        // A long key is cut to the line's length, as every logged text is.
        if (std::snprintf(text, sizeof text, "%s: %lu more times in the last %llu s", pending[i].key,
                          static_cast<unsigned long>(pending[i].repeats),
                          static_cast<unsigned long long>((now - pending[i].firstRepeatMs) / 1000)) < 0)
            continue;
        WriteLocked("repeated", text);
    }
    files_.reset();
    clock_.reset();
}

bool Logger::IsOpen()
{
    std::lock_guard<std::mutex> hold(lock_);
    return files_ != nullptr;
}

void Logger::WriteLocked(const char* category, const char* text)
{
    if (!files_)
        return;
    char line[kMaxLogLineLength + 1];
    const size_t length = FormatLogLine(line, sizeof line, clock_->Now(), category, text);
    // A failed Lock only means another process kept it past the wait: the line is appended anyway,
    // and Unlock is called only when the lock was had.
    const bool held = files_->Lock();
    AppendRotating(*files_, line, length, limits_);
    if (held)
        files_->Unlock();
}

void Logger::Write(const char* category, const char* text)
{
    std::lock_guard<std::mutex> hold(lock_);
    WriteLocked(category, text);
}

void Logger::WriteFailure(const char* category, const char* source, long status, const char* detail)
{
    // Counted before the mutex and the open check, so failures count while the log is closed or
    // the line is held back.
    ++failures_;
    std::lock_guard<std::mutex> hold(lock_);
    if (!files_)
        return;
    char key[RepeatLimiter::kKeyLength];
    std::snprintf(key, sizeof key, "%s: %s: status %ld", category, source ? source : "?", status);
    const RepeatLimiter::Verdict verdict = repeats_.Check(key, clock_->MonotonicMs());
    if (!verdict.write)
        return;
    char text[kTextLength];
    int length = std::snprintf(text, sizeof text, "%s: status %ld", source ? source : "?", status);
    if (detail && *detail && length > 0 && static_cast<size_t>(length) < sizeof text)
        length += std::snprintf(text + length, sizeof text - length, " (%s)", detail);
    // Added only when the text so far was not cut; e.g. 5 repeats, the first 42 s ago, adds "; 5
    // more times in the last 42 s".
    if (verdict.repeats > 0 && length > 0 && static_cast<size_t>(length) < sizeof text)
        std::snprintf(text + length, sizeof text - length, "; %lu more times in the last %llu s",
                      static_cast<unsigned long>(verdict.repeats),
                      static_cast<unsigned long long>((clock_->MonotonicMs() - verdict.firstRepeatMs) / 1000));
    WriteLocked(category, text);
}

void Logger::WriteFromCrash(const char* category, const char* text)
{
    // The crashed thread may hold the lock, or another thread may hang with
    // it: after a short wait the line is written anyway.
    bool held = false;
    for (int attempt = 0; attempt < 50 && !held; ++attempt) {
        // Up to 50 tries 10 ms apart, about half a second, then the line is written without the
        // mutex.
        held = lock_.try_lock();
        if (!held)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    WriteLocked(category, text);
    if (held)
        lock_.unlock();
}

Logger& ProcessLog()
{
    static Logger log;
    return log;
}

void LogLine(const char* category, const char* format, ...)
{
    Logger& log = ProcessLog();
    // Skips formatting when nothing would be written; vsnprintf cuts the text to kTextLength - 1
    // bytes.
    if (!log.IsOpen())
        return;
    char text[kTextLength];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    log.Write(category, text);
}

} // namespace diag
