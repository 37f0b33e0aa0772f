/*
 * Runs the simulated driver's overclock scan on one worker thread per GPU inside the calling
 * process. StartScan claims the GPU's scan in the shared machine state, takes a DLL reference and
 * starts ScanThread on that GPU's Job slot. The thread raises progress against scanDurationMs,
 * reports each step through the registered callback, then applies the result or logs the stop,
 * clears the running flag and exits by dropping its DLL reference. The Job's atomic flags are the
 * handshake: StopScan and StopAllScans set stop, the thread sets done, and StartScan refuses a GPU
 * whose done is still false.
 */
#include "scan_win.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

#include "driver.h"
#include "record_bytes.h"
#include "vgpu_state.h"

namespace vgpu::nv {
namespace {

// One slot per GPU, indexed by GPU number; done starts true so an unused slot accepts a start, and
// callback is atomic because it can be registered while the scan thread reads it.
struct Job {
    int gpu = 0;
    HANDLE thread = nullptr;
    std::atomic<bool> stop{false};
    std::atomic<bool> done{true};
    std::atomic<ScanCallback> callback{nullptr};
};

std::mutex jobsLock;
Job jobs[kMaxGpus];

// With no callback registered nothing is built; otherwise the record carries version word 128 | 1
// << 16 and lives on this thread's stack, so it is valid only during the call.
void Report(Job& job, uint32_t kind, uint8_t byte80, int32_t memoryGain, int32_t gain)
{
    ScanCallback callback = job.callback.load();
    if (!callback) return;
    uint8_t event[128] = {};
    Wr32(event, 0, VersionWord(sizeof event, 1));
    Wr32(event, 72, kind);
    event[80] = byte80;
    Wr32(event, 96, uint32_t(memoryGain));
    Wr32(event, 100, uint32_t(gain));
    callback(event);
}

// A scan left marked as running by a process that has ended is over.
bool ProcessAlive(DWORD pid)
{
    // The current process is counted as alive without opening a handle to itself.
    if (pid == GetCurrentProcessId()) return true;
    // A process that cannot be opened counts as ended, so its scan is taken over.
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid);
    if (!process) return false;
    // A zero-timeout wait times out while the process runs; a signalled handle means it has
    // exited.
    bool alive = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    CloseHandle(process);
    return alive;
}

DWORD WINAPI ScanThread(void* parameter)
{
    Job& job = *static_cast<Job*>(parameter);
    // Defaults when the machine lock fails: duration 0 makes the first pass report 100 at once,
    // and the final event is still sent.
    uint32_t duration = 0, finalDelay = 0, finalCallback = 1;
    {
        MachineLock lock;
        if (lock.ok()) {
            duration = lock.state().scanDurationMs;
            finalDelay = lock.state().scanFinalDelayMs;
            finalCallback = lock.state().scanFinalCallback;
        }
    }
    // A hundredth of the duration, held to 5..250 ms: 20000 ms gives 200, 100000 ms gives 250, 300
    // ms gives 5.
    DWORD tick = DWORD(std::clamp<uint32_t>(duration / 100, 5, 250));
    DWORD start = GetTickCount();
    uint32_t progress = 0;
    while (!job.stop && progress < 100) {
        DWORD elapsed = GetTickCount() - start;
        // Progress follows elapsed wall time, not the number of ticks, so late wakeups do not
        // stretch the scan: 5000 ms into 20000 ms gives 25. The 64-bit product keeps elapsed * 100
        // from overflowing.
        progress = duration ? uint32_t(std::min<uint64_t>(100, uint64_t(elapsed) * 100 / duration)) : 100;
        {
            MachineLock lock;
            if (lock.ok()) lock.state().gpus[job.gpu].scan.progress = progress;
        }
        Report(job, 0, uint8_t(progress), 0, 0);
        // No sleep after 100, so the loop ends at once.
        if (progress < 100) Sleep(tick);
    }
    // A driver may report 100 % a while before it sends the result.
    for (DWORD waited = 0; !job.stop && waited < finalDelay; waited += tick) Sleep(tick);
    int32_t gain = 0, memoryGain = 0;
    // Stop is read once, so the state update and the final event agree even if StopScan arrives
    // later.
    bool stopped = job.stop;
    {
        MachineLock lock;
        if (lock.ok()) {
            Gpu& g = lock.state().gpus[job.gpu];
            if (!stopped) {
                // Only a scan that ran to its end changes the clocks and records a result.
                ApplyScanResult(lock.state(), job.gpu, &gain, &memoryGain);
                g.scan.lastGainMHz = gain;
                g.scan.lastMemoryGainMHz = memoryGain;
                g.scan.completed = 1;
                LogSet(lock.state(), job.gpu, "Scan finished gain_mhz=" + std::to_string(gain) +
                                                  " memory_gain_mhz=" + std::to_string(memoryGain));
            } else {
                LogSet(lock.state(), job.gpu, "Scan stopped");
            }
            // Cleared on both paths so any process can start the next scan on this GPU.
            g.scan.running = 0;
        }
    }
    // scan.final_callback = 0: a driver that never reports the end of its scan.
    if (finalCallback && stopped) Report(job, 2, 0, 0, 0);
    else if (finalCallback) Report(job, 1, 0, memoryGain, gain);
    // Set before the thread exits; a later StartScan then waits on the handle only briefly.
    job.done = true;
    // The thread holds its own reference to the DLL, so an unload while it
    // runs cannot pull the code from under it.
    HMODULE self = nullptr;
    // UNCHANGED_REFCOUNT: the reference this thread drops is the one StartScan took for it.
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&ScanThread), &self);
    // Drops that reference and ends the thread in one call, so no DLL code runs after the release.
    FreeLibraryAndExitThread(self, 0);
}

} // namespace

int32_t RegisterScanCallback(int gpu, ScanCallback callback)
{
    // No lock: the atomic store alone publishes the callback to a running thread.
    jobs[gpu].callback = callback;
    return kOk;
}

int32_t StartScan(int gpu)
{
    std::lock_guard<std::mutex> guard(jobsLock);
    Job& job = jobs[gpu];
    if (!job.done) return kError;   // one scan per GPU at a time
    // The handle of a finished thread is still open; it is awaited and closed before the slot is
    // reused.
    if (job.thread) {
        WaitForSingleObject(job.thread, INFINITE);
        CloseHandle(job.thread);
        job.thread = nullptr;
    }
    {
        MachineLock lock;
        if (!lock.ok()) return kError;
        Gpu& g = lock.state().gpus[gpu];
        if (g.clockGeneration != kClocksVf) return kNotSupported;
        if (g.debugMode) return kDebugMode;
        // A flag left by this process or a live one blocks the start; one left by an ended process
        // is overridden.
        if (g.scan.running && ProcessAlive(g.scan.ownerProcess)) return kError;   // another process scans it
        g.scan.running = 1;
        g.scan.ownerProcess = GetCurrentProcessId();
        g.scan.progress = 0;
        g.scan.completed = 0;
        LogSet(lock.state(), gpu, "Scan started");
    }
    HMODULE self = nullptr;
    // Without UNCHANGED_REFCOUNT this adds the DLL reference the scan thread later frees.
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(&ScanThread), &self);
    // The slot is filled before CreateThread so the new thread reads these values.
    job.gpu = gpu;
    job.stop = false;
    job.done = false;
    job.thread = CreateThread(nullptr, 0, ScanThread, &job, 0, nullptr);
    // If the thread cannot start, the claim is undone: done again, the reference dropped, running
    // cleared.
    if (!job.thread) {
        job.done = true;
        if (self) FreeLibrary(self);
        MachineLock lock;
        if (lock.ok()) lock.state().gpus[gpu].scan.running = 0;
        return kError;
    }
    return kOk;
}

int32_t StopScan(int gpu)
{
    // Only a request; the thread sees it at its next tick, and until then the GPU still shows
    // running.
    jobs[gpu].stop = true;
    return kOk;
}

void StopAllScans()
{
    std::lock_guard<std::mutex> guard(jobsLock);
    for (Job& job : jobs) {
        job.stop = true;
        if (job.thread) {
            // Waits at most 10 s per thread; the handle is closed whether or not the thread has
            // ended.
            WaitForSingleObject(job.thread, 10000);
            CloseHandle(job.thread);
            job.thread = nullptr;
        }
    }
}

} // namespace vgpu::nv
