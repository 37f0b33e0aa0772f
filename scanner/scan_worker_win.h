// The scan's worker thread, at above-normal priority: it runs the scan on
// the driver and, when a result is due, posts kScanResultMessage to the scan
// window, which fills the result window on its own thread.
#pragma once

#include <windows.h>

#include "nvapi_binding.h"
#include "scan_sequence.h"
#include "win_owners.h"

constexpr UINT kScanResultMessage = 0x479;

class ScanWorker {
public:
    ScanWorker() = default;
    ~ScanWorker() { Join(kNoLimit); }
    ScanWorker(const ScanWorker&) = delete;
    ScanWorker& operator=(const ScanWorker&) = delete;

    bool Start(HWND notify, NvPhysicalGpuHandle gpu, const ScanPacing& pacing);
    // True once the worker has ended (or never ran); false when it is still
    // running after timeoutMs.
    bool Join(DWORD timeoutMs);

private:
    static constexpr DWORD kNoLimit = INFINITE;
    static DWORD WINAPI Run(void* self);

    HWND notify_ = nullptr;
    NvPhysicalGpuHandle gpu_ = nullptr;
    ScanPacing pacing_;
    skin::UniqueHandle thread_;
};
