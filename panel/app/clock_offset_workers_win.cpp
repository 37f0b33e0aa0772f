/*
 * Runs each clock-offset request on a thread of its own. Each thread sets its shared done flag,
 * then posts the end of its busy unit. The worker list is pruned by joining the threads whose flag
 * is set, which happens in Start, in WaitAll and in the destructor.
 */
#include "clock_offset_workers.h"

#include "clocks.h"
#include "main_ids.h"
#include "program_log.h"

namespace {

void WriteDomainOffset(const ClockOffsetWorkers::Request& request)
{
    if (!request.points.empty()) {
        // WriteVfCurvePoints returns the count of refused points, so the written count is the
        // point count minus that. For example, 12 points with 2 refused logs 10 written.
        const int refused = WriteVfCurvePoints(request.gpu, request.domain, request.points);
        diag::LogLine("apply", "GPU %d clock domain %d curve: %d points written, %d refused", request.gpu,
                      request.domain, static_cast<int>(request.points.size()) - refused, refused);
        return;
    }
    const VfDomainOffsetResult result = SetVfDomainOffset(request.gpu, request.domain, request.offsetMHz);
    diag::LogLine("apply", "GPU %d clock domain %d offset %+d MHz: %d points written, %d refused%s", request.gpu,
                  request.domain, request.offsetMHz, result.written, result.failed,
                  result.read ? "" : "; the curve could not be read");
}

} // namespace

ClockOffsetWorkers::~ClockOffsetWorkers()
{
    // Threads that still run when the window goes are left to end on their
    // own: joining here could hang the exit on a stuck driver call.
    for (auto& worker : workers_) {
        if (!worker->thread.joinable()) continue;
        if (*worker->done) worker->thread.join();
        else worker->thread.detach();
    }
}

bool ClockOffsetWorkers::Start(HWND window, const Request& request)
{
    JoinFinished();
    auto worker = std::make_unique<Worker>();
    std::shared_ptr<std::atomic<bool>> done = worker->done;
    const Job job = job_ ? job_ : &WriteDomainOffset;
    try {
        // The request is captured by value, so the caller's request may change or go away once
        // Start returns.
        worker->thread = std::thread([window, request, job, done] {
            job(request);
            *done = true;
            PostMessageW(window, mainwnd::kBusyUnitMessage, request.saveAfter ? 1 : 0,
                         mainwnd::kBusyUnitEndParam);
        });
    } catch (...) {
        return false;   // no thread: the caller ends the busy unit itself
    }
    workers_.push_back(std::move(worker));
    return true;
}

void ClockOffsetWorkers::JoinFinished()
{
    for (auto it = workers_.begin(); it != workers_.end();) {
        if (*(*it)->done) {
            (*it)->thread.join();
            it = workers_.erase(it);
        } else {
            ++it;
        }
    }
}

bool ClockOffsetWorkers::WaitAll(DWORD limitMs)
{
    const DWORD start = GetTickCount();
    while (Running() > 0 && GetTickCount() - start < limitMs) Sleep(20);
    JoinFinished();
    return workers_.empty();
}

int ClockOffsetWorkers::Running() const
{
    int running = 0;
    for (const auto& worker : workers_) running += *worker->done ? 0 : 1;
    return running;
}
