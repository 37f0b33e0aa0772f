// The process's log: one object for the whole program, written from any
// thread. The program opens it at start (program_log_win.h does that for
// the four programs) and every layer writes to it through LogLine (the GPU
// layer's failures through ProcessLog().WriteFailure); before it is opened,
// and after it is closed, nothing is written. Portable: the files and the
// clock are handed in.
#pragma once

#include "log_line.h"
#include "log_rotation.h"
#include "repeat_limiter.h"

#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <memory>
#include <mutex>

namespace diag {

class LogClock {
public:
    virtual ~LogClock() = default;
    virtual LogStamp Now() = 0;             // local time, calling process and thread
    virtual uint64_t MonotonicMs() = 0;
};

class Logger {
public:
    void Open(std::unique_ptr<LogFiles> files, std::unique_ptr<LogClock> clock, const LogLimits& limits);
    // Writes what the repeat limiter still holds back, then stops writing.
    void Close();
    bool IsOpen();

    void Write(const char* category, const char* text);
    // A failed driver or bus call: written at most once a minute for each
    // category, source and status, with the repeats in between counted.
    void WriteFailure(const char* category, const char* source, long status, const char* detail);
    // From a crash handler: does not wait long for a thread that holds the
    // log (it may be the one that crashed).
    void WriteFromCrash(const char* category, const char* text);

    // Failures reported so far, written or held back.
    uint64_t FailureCount() const { return failures_.load(); }

private:
    void WriteLocked(const char* category, const char* text);

    std::mutex lock_;
    std::unique_ptr<LogFiles> files_;
    std::unique_ptr<LogClock> clock_;
    LogLimits limits_;
    RepeatLimiter repeats_;
    std::atomic<uint64_t> failures_{0};
};

// The program's one log.
Logger& ProcessLog();

// printf-style lines to the program's log.
#if defined(__GNUC__)
#define DIAG_PRINTF(a, b) __attribute__((format(printf, a, b)))
#else
#define DIAG_PRINTF(a, b)
#endif
void LogLine(const char* category, const char* format, ...) DIAG_PRINTF(2, 3);
inline uint64_t LogFailureCount() { return ProcessLog().FailureCount(); }

} // namespace diag
