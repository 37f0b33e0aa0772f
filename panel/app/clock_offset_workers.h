// The clock-offset workers of the main window: each request (GPU, domain,
// offset) writes the whole VF domain, or the points of a custom curve, on a
// thread of its own and reports its end by posting 2049 to the window. The owner joins finished workers and,
// at exit, waits for the rest with a time limit.
#pragma once

#include <windows.h>

#include <atomic>
#include <list>
#include <memory>
#include <thread>
#include <vector>

#include "vf_curve_points.h"

class ClockOffsetWorkers {
public:
    struct Request {
        int gpu = 0;
        int domain = 0;
        int offsetMHz = 0;
        bool saveAfter = false;
        // A curve of the user's own: only these points are written (the
        // offset above is then unused).
        std::vector<VfPointOffset> points;
    };
    // What a worker runs; the whole-domain VF offset unless a test sets another.
    using Job = void (*)(const Request& request);

    ClockOffsetWorkers() = default;
    ~ClockOffsetWorkers();
    ClockOffsetWorkers(const ClockOffsetWorkers&) = delete;
    ClockOffsetWorkers& operator=(const ClockOffsetWorkers&) = delete;

    void SetJob(Job job) { job_ = job; }

    // Starts a worker on its own copy of request; when it ends it posts
    // window 2049 with wParam = saveAfter and lParam 0x10000. False when no
    // thread could be started (nothing is posted then).
    bool Start(HWND window, const Request& request);
    // Joins the workers that have ended.
    void JoinFinished();
    // Waits up to limitMs for every worker; true when none runs any more.
    bool WaitAll(DWORD limitMs);
    int Running() const;

private:
    struct Worker {
        std::thread thread;
        // Shared with the thread, which may outlive a detached Worker.
        std::shared_ptr<std::atomic<bool>> done = std::make_shared<std::atomic<bool>>(false);
    };
    std::list<std::unique_ptr<Worker>> workers_;
    Job job_ = nullptr;
};
