// Records that describe a card and never change while its handle lives: the
// fan coolers' information and the clock domains' and VF points'
// descriptions. The panel reads them again with nearly every reading (some
// 600 calls a minute in the tray); with keeping on, each is read once per GPU
// and table (InitializeNvAPI starts a new one), and only an answer of status
// 0 is kept. Off by default: the tools and the GPU layer's tests read the
// driver each time, faults injected between two reads included.
// Shared by the wrapper files (not a public header but for the switch, in
// gpu_table.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "nvapi_binding.h"
#include "nv_status.h"

namespace gpucall {

// Copies the record kept for (id, handle) into rec; false when none is kept
// (or keeping is off).
bool RecallFixedRecord(uint32_t id, NvPhysicalGpuHandle handle, void* rec, size_t length);
// Keeps a copy of rec for (id, handle) while keeping is on.
void KeepFixedRecord(uint32_t id, NvPhysicalGpuHandle handle, const void* rec, size_t length);

// The kept copy, or query() (which fills rec) kept when it answers 0.
template <class Rec, class Query>
gpurec::NvStatus QueryFixedRecord(uint32_t id, NvPhysicalGpuHandle handle, Rec* rec, Query query) {
    if (RecallFixedRecord(id, handle, rec, sizeof(Rec)))
        return gpurec::kNvOk;
    const gpurec::NvStatus status = query();
    if (status == gpurec::kNvOk)
        KeepFixedRecord(id, handle, rec, sizeof(Rec));
    return status;
}

} // namespace gpucall
