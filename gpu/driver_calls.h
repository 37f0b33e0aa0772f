// Shared by the wrapper files (not a public header): driver calls that fill
// a record, with the handle first and version fallback.
#pragma once

#include <cstddef>
#include <cstdint>

#include "gpu_table.h"
#include "nvapi_binding.h"
#include "record_query.h"

namespace gpucall {

// Calls id(handle, rec) with the version words in order.
template <class Rec, size_t N>
gpurec::NvStatus QueryRecord(uint32_t id, NvPhysicalGpuHandle handle, Rec* rec, const uint32_t (&versions)[N],
                             uint32_t* usedVersion = nullptr) {
    return gpurec::QueryWithFallback(
        rec, versions, static_cast<int>(N), [&](Rec* r) { return NvApiCall(id, handle, r); }, usedVersion);
}

// Same, with input fields set on each try.
template <class Rec, size_t N, class Prepare>
gpurec::NvStatus QueryRecordPrepared(uint32_t id, NvPhysicalGpuHandle handle, Rec* rec,
                                     const uint32_t (&versions)[N], Prepare prepare) {
    return gpurec::QueryWithFallback(
        rec, versions, static_cast<int>(N), [&](Rec* r) { return NvApiCall(id, handle, r); }, prepare);
}

// For the Try readers, right after a driver read of this thread failed: an
// answer of "not supported" (or a driver without the function) says the card
// has none of it, which reads as 0; any other failure is no reading at all.
inline bool AbsentReadsZero(int* value) {
    const gpurec::NvStatus status = LastNvFailure().status;
    if (status != gpurec::kNvNotSupported && status != gpurec::kNvNoImplementation)
        return false;
    *value = 0;
    return true;
}

// One 32-bit out value: id(handle, &value). True on success.
bool QueryValue(uint32_t id, NvPhysicalGpuHandle handle, uint32_t* value, const char* signature);

} // namespace gpucall
