// The scan calls on one GPU through the driver binding, with the process's
// scan callback (OnDriverScanEvent) registered.
#pragma once

#include "nvapi_binding.h"
#include "scan_sequence.h"

class NvApiScanDriver : public ScanDriver {
public:
    // gpu may be null (an index beyond the GPU list): the driver refuses.
    explicit NvApiScanDriver(NvPhysicalGpuHandle gpu) : gpu_(gpu) {}
    int32_t RegisterCallback() override;
    int32_t Start() override;
    int32_t Stop() override;

private:
    NvPhysicalGpuHandle gpu_;
};
