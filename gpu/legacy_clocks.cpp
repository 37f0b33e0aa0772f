// Legacy performance levels and P-state tables (the oldest cards), and the
// voltage boost of the voltage-rails control.
#include <memory>

#include "clock_records.h"
#include "clocks.h"
#include "driver_calls.h"

using namespace gpurec;

namespace {

// Tries V2 and then V1 unless newestOnly keeps it to V2. A failure is logged under the caller's
// signature and gives null. The record, 20 + 12 × 904 = 10 868 bytes, lives on the heap.
std::unique_ptr<PerfClocks> ReadPerfClocks(NvPhysicalGpuHandle h, bool newestOnly, const char* signature) {
    static const uint32_t kAll[] = {kPerfClocksV2, kPerfClocksV1};
    auto rec = std::make_unique<PerfClocks>();
    NvStatus status = QueryWithFallback(rec.get(), kAll, newestOnly ? 1 : 2, [&](PerfClocks* r) {
        return NvApiCall(nvid::kGetPerfClocks, h, kPerfClocksAllLevels, r);
    });
    if (CheckNvStatus(status, signature) != 0)
        return nullptr;
    return rec;
}

// Same pattern with three versions, newest first. The record is 20 + 16 × 584 = 9 364 bytes.
std::unique_ptr<PstatesInfo> ReadPstatesInfo(NvPhysicalGpuHandle h, bool newestOnly, const char* signature) {
    static const uint32_t kAll[] = {kPstatesInfoV3, kPstatesInfoV2, kPstatesInfoV1};
    auto rec = std::make_unique<PstatesInfo>();
    NvStatus status = QueryWithFallback(rec.get(), kAll, newestOnly ? 1 : 3, [&](PstatesInfo* r) {
        return NvApiCall(nvid::kGetPstatesInfo, h, r, static_cast<uint32_t>(0));
    });
    if (CheckNvStatus(status, signature) != 0)
        return nullptr;
    return rec;
}

} // namespace

// False only when the index has no handle. When the read fails, the result is whatever
// gpucall::AbsentReadsZero returns.
bool TryGetClockNvAPI(int gpu, int domain, int level, int kind, int* mhz) {
    NvPhysicalGpuHandle h = GetGpuHandle(gpu);
    if (!h)
        return false;
    auto rec = ReadPerfClocks(h, false, "int __cdecl GetClockNvAPI(int,int,int,int)");
    if (!rec)
        return gpucall::AbsentReadsZero(mhz);
    *mhz = PerfClockValue(*rec, domain, level, kind);
    return true;
}

int GetClockNvAPI(int gpu, int domain, int level, int kind) {
    int mhz = 0;
    return TryGetClockNvAPI(gpu, domain, level, kind, &mhz) ? mhz : 0;
}

// The current read, newest version only, just requires at least one level to exist. The request is
// a fresh zeroed record holding one clock in kHz, via Times1000. The result is the clock read back
// with kind 0, or 0 on any failure.
int SetClockNvAPI(int gpu, int domain, int level, int mhz) {
    const char* sig = "int __cdecl SetClockNvAPI(int,int,int,int)";
    NvPhysicalGpuHandle h = GetGpuHandle(gpu);
    if (!h)
        return 0;
    auto current = ReadPerfClocks(h, true, sig);
    if (!current || current->levelCount == 0)
        return 0;
    auto rec = std::make_unique<PerfClocks>();
    ZeroRecord(rec.get());
    BuildPerfClockSet(rec.get(), domain, level, static_cast<uint32_t>(Times1000(mhz)));
    NvStatus status = NvApiCall(nvid::kSetPerfClocks, h, static_cast<uint32_t>(0), rec.get());
    // The debug-mode check runs first so that its one-time warning shows; for any other status it
    // gives 0 and CheckNvStatus logs the failure.
    if (CheckDebugModeStatus(status, sig) != 0 || CheckNvStatus(status, sig) != 0)
        return 0;
    return GetClockNvAPI(gpu, domain, level, 0);
}

int GetPstatesLevelNvAPI(int gpu) {
    NvPhysicalGpuHandle h = GetGpuHandle(gpu);
    if (!h)
        return 0;
    auto rec = ReadPstatesInfo(h, false, "int __cdecl GetPstatesLevelNvAPI(int)");
    // pstateCount is passed on as the driver reported it, without clamping.
    return rec ? static_cast<int>(rec->pstateCount) : 0;
}

int GetPstatesClockNvAPI(int gpu, int pstate, int domain) {
    NvPhysicalGpuHandle h = GetGpuHandle(gpu);
    if (!h)
        return 0;
    auto rec = ReadPstatesInfo(h, true, "int __cdecl GetPstatesClockNvAPI(int,int,int)");
    // Newest version only, unlike the count and voltage reads, which fall back to older versions.
    return rec ? PstatesInfoClockMHz(*rec, pstate, domain) : 0;
}

int GetPstatesVoltageNvAPI(int gpu, int pstate, int domain) {
    NvPhysicalGpuHandle h = GetGpuHandle(gpu);
    if (!h)
        return 0;
    auto rec = ReadPstatesInfo(h, false, "int __cdecl GetPstatesVoltageNvAPI(int,int,int)");
    return rec ? PstatesInfoVoltageMV(*rec, pstate, domain) : 0;
}

bool TryGetPercentOV(int gpu, int* percent) {
    NvPhysicalGpuHandle h = GetGpuHandle(gpu);
    if (!h)
        return false;
    static const uint32_t kVersions[] = {kVoltageBoostV1};
    VoltageBoost rec;
    if (CheckNvStatus(gpucall::QueryRecord(nvid::kVoltageRailsControlGet, h, &rec, kVersions),
                      "int __cdecl getPercentOV(int)") != 0) {
        int absent = 0;
        if (!gpucall::AbsentReadsZero(&absent))
            return false;
        *percent = -1;
        return true;
    }
    *percent = rec.percent;
    return true;
}

int getPercentOV(int gpu) {
    int percent = -1;
    return TryGetPercentOV(gpu, &percent) ? percent : -1;
}

int modify_pctov(int gpu, int percent) {
    NvPhysicalGpuHandle h = GetGpuHandle(gpu);
    if (!h)
        return -1;
    VoltageBoost rec;
    ZeroRecord(&rec);
    rec.version = kVoltageBoostV1;
    // Truncated to one byte: 300 becomes 44.
    rec.percent = static_cast<uint8_t>(percent);
    const char* sig = "int __cdecl modify_pctov(int,int)";
    NvStatus status = NvApiCall(nvid::kVoltageRailsControlSet, h, &rec);
    if (CheckDebugModeStatus(status, sig) != 0 || CheckNvStatus(status, sig) != 0)
        return -1;
    int now = getPercentOV(gpu);
    // Returns -1 when there is no handle or the driver refuses. After a successful write, a
    // read-back that fails gives 255.
    return now < 0 ? 255 : now;
}
