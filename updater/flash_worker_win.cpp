/*
 * Runs one upgrade on its own thread and posts each report from RunFlashSequence to the dialog as
 * a message. Start resets the worker's gate and hands it to the plan and the bus, so a stop
 * reaches the run.
 */
#include "flash_worker_win.h"

#include "nv_loader_bus_win.h"

namespace halvex {
namespace {

class PostedReport : public FlashReport {
public:
    explicit PostedReport(HWND dialog) : dialog_(dialog) {}
    void Progress(int position) override { Post(kKindProgress, position); }
    void Status(int status) override { Post(kKindStatus, status); }
    void JobDone() override { Post(kKindJob, 0); }
    void EnterAttempt(int n) override { Post(kKindAttempt, n); }

private:
    void Post(WORD kind, int value)
    {
        PostMessageW(dialog_, kWorkerMessage, 0, WorkerParam(kind, static_cast<WORD>(value)));
    }
    HWND dialog_;
};

} // namespace

bool FlashWorker::Start(const FlashJob& job)
{
    if (running_.load())
        return false;
    // Assigning to a std::thread that is still joinable ends the program, so a finished earlier
    // run is joined first.
    Join();
    job_ = job;
    job_.plan.gate = &gate_;
    gate_.Reset();
    result_ = -1;
    running_ = true;
    try {
        thread_ = std::thread(&FlashWorker::Run, this);
    } catch (...) {   // no thread could be made: nothing runs
        running_ = false;
        return false;
    }
    return true;
}

void FlashWorker::Join()
{
    if (thread_.joinable())
        thread_.join();
}

void FlashWorker::Run()
{
    NvLoaderBus bus(job_.gpu, &gate_);
    PostedReport report(job_.dialog);
    result_ = RunFlashSequence(bus, report, job_.plan);
    // Cleared only after result_ is stored, so a caller that sees Running false reads this run's
    // result.
    running_ = false;
}

} // namespace halvex
