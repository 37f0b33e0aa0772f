/*
 * Runs one scan on its own thread. Start stores the window, GPU and pacing and launches Run, which
 * drives RunScan on the shared scan state and posts kScanResultMessage only when a result is due.
 * Join waits for the thread and then drops its handle.
 */
#include "scan_worker_win.h"

#include "scan_driver_win.h"
#include "scan_state.h"

bool ScanWorker::Start(HWND notify, NvPhysicalGpuHandle gpu, const ScanPacing& pacing)
{
    if (thread_) return false;
    notify_ = notify;
    gpu_ = gpu;
    pacing_ = pacing;
    // The thread is created suspended so that its priority is set before it runs.
    thread_.Reset(CreateThread(nullptr, 0, &ScanWorker::Run, this, CREATE_SUSPENDED, nullptr));
    if (!thread_) return false;
    SetThreadPriority(thread_.Get(), THREAD_PRIORITY_ABOVE_NORMAL);
    ResumeThread(thread_.Get());
    return true;
}

bool ScanWorker::Join(DWORD timeoutMs)
{
    if (!thread_) return true;
    if (WaitForSingleObject(thread_.Get(), timeoutMs) != WAIT_OBJECT_0) return false;
    thread_.Reset();
    return true;
}

DWORD WINAPI ScanWorker::Run(void* self)
{
    auto* worker = static_cast<ScanWorker*>(self);
    NvApiScanDriver driver(worker->gpu_);
    const ScanEnd end = RunScan(TheScanState(), driver, worker->pacing_, [](int ms) { Sleep(static_cast<DWORD>(ms)); });
    if (end == ScanEnd::kResult) PostMessageW(worker->notify_, kScanResultMessage, 0, 0);
    return 0;
}
