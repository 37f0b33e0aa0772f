// The worker thread: adapters off, tool written and run, tool deleted,
// adapters on, completion signalled.
#pragma once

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

    // Once finished: whether the system refused a step (the adapter switch
    // or the tool's start) for want of administrator rights.
    bool RightsRefused() const { return IsFinished() && rightsRefused_; }

    // Waits for the thread to end and releases it.
    void Join();

private:
    static DWORD WINAPI Main(void* job);

    HANDLE thread_ = nullptr;
    HANDLE finished_ = nullptr;
    bool failedToStart_ = false;
    bool rightsRefused_ = false; // written by the thread before it signals
};

} // namespace tessaro
