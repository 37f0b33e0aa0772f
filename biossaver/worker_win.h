// The worker thread: adapters off, tool written and run, tool deleted,
// adapters on, completion signalled.
#pragma once

#include "held_file_win.h"

#include <windows.h>

namespace tessaro {

// How long nvflash may take before it is ended and the results are shown
// without an image. Reading a BIOS takes well under a minute; the warning
// tells the user it may take several. Tests build a twin with a short limit.
#ifndef TESSARO_TOOL_TIME_LIMIT_MS
#define TESSARO_TOOL_TIME_LIMIT_MS (10 * 60 * 1000)
#endif

// Written before the worker starts and only read afterwards.
struct Job {
    int cardIndex = 0;
    wchar_t imagePath[MAX_PATH] = {};
    wchar_t logPath[MAX_PATH] = {};
    wchar_t runFolder[MAX_PATH] = {}; // private folder of this run; empty when none could be made
    HMODULE payloadModule = nullptr;  // holds RCDATA 130
};

// What the worker leaves for the results: the image and the log as the tool
// wrote them, read once and held until the run's end.
struct Outcome {
    HeldFile image;
    HeldFile log;
    bool rightsRefused = false; // a step was refused for want of administrator rights
};

// The largest image taken: twice the largest flash chip of the table
// (512Mb); anything longer is not a BIOS image.
constexpr size_t kMaxImageLength = 128u << 20;
// nvflash's log is a few lines; anything beyond this is not its log.
constexpr size_t kMaxLogLength = 1u << 20;

class Worker {
public:
    Worker() = default;
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;
    ~Worker() { Join(); }

    // Starts the thread on `job`, which must outlive it. When no thread can
    // be started nothing is run and the worker counts as finished at once.
    void Start(const Job& job);

    // The completion signal: set once the tool has finished (or could not
    // run) and the adapters are enabled again.
    bool IsFinished() const;

    // Started and not yet finished: the adapters may be off.
    bool IsRunning() const { return thread_ && !IsFinished(); }

    // Once finished (the signal orders the thread's writes before): what it
    // read back. Released by the owner before the run folder is deleted.
    Outcome& Result() { return outcome_; }

    // Waits for the thread to end and releases it.
    void Join();

private:
    static DWORD WINAPI Main(void* job);

    HANDLE thread_ = nullptr;
    HANDLE finished_ = nullptr;
    bool failedToStart_ = false;
    Outcome outcome_; // written by the thread before it signals
};

} // namespace tessaro
