// P-states 2.0: per-P-state clock deltas, base-voltage deltas and over-voltage.
#include <memory>

#include "clock_records.h"
#include "clocks.h"
#include "driver_calls.h"

using namespace gpurec;

namespace {

// The record is 7 KB: kept off the stack of worker threads.
std::unique_ptr<Pstates20> ReadPstates20(NvPhysicalGpuHandle h, bool withV2, const char* signature) {
    // Newest first. kUsual leaves out V2; only the over-voltage read passes withV2 and so lets the
    // driver settle on V2.
    static const uint32_t kUsual[] = {kPstates20V3, kPstates20V1};
    static const uint32_t kAll[] = {kPstates20V3, kPstates20V2, kPstates20V1};
    auto rec = std::make_unique<Pstates20>();
    NvStatus status = withV2 ? gpucall::QueryRecord(nvid::kGetPstates20, h, rec.get(), kAll)
                             : gpucall::QueryRecord(nvid::kGetPstates20, h, rec.get(), kUsual);
    // A failed status gives nullptr, and every caller passes that to AbsentReadsZero.
    if (CheckNvStatus(status, signature) != 0)
        return nullptr;
    return rec;
}

// Sends a set record; 1 when the driver took it.
bool SendPstates20(NvPhysicalGpuHandle h, Pstates20* rec, const char* signature) {
    // A debug-mode refusal and any other failure are both reported from the same status, and
    // either one fails the send.
    NvStatus status = NvApiCall(nvid::kSetPstates20, h, rec);
    int refused = CheckDebugModeStatus(status, signature);
    int failed = CheckNvStatus(status, signature);
    return refused == 0 && failed == 0;
}

} // namespace

// A missing handle returns false with *value untouched. A failed read may still count as a 0 read
// through AbsentReadsZero.
bool TryGetPstates20NvAPI(int gpu, int domain, int pstate, int kind, int* value) {
    NvPhysicalGpuHandle h = GetGpuHandle(gpu);
    if (!h)
        return false;
    auto rec = ReadPstates20(h, false, "int __cdecl GetPstates20NvAPI(int,int,int,int)");
    if (!rec)
        return gpucall::AbsentReadsZero(value);
    *value = Pstates20ClockValue(*rec, domain, pstate, kind);
    return true;
}

int GetPstates20NvAPI(int gpu, int domain, int pstate, int kind) {
    int value = 0;
    return TryGetPstates20NvAPI(gpu, domain, pstate, kind, &value) ? value : 0;
}

// deltaMHz is scaled by 1000 before building, so 150 becomes 150000. On acceptance the kind-0
// value for the same domain and P-state is read back and returned, and 0 marks any failure.
int SetPstates20NvAPI(int gpu, int domain, int pstate, int deltaMHz) {
    const char* sig = "int __cdecl SetPstates20NvAPI(int,int,int,int)";
    NvPhysicalGpuHandle h = GetGpuHandle(gpu);
    if (!h)
        return 0;
    auto rec = std::make_unique<Pstates20>();
    // The record is zeroed so that only the one entry BuildPstates20ClockDelta fills is sent;
    // every other field goes out as 0.
    ZeroRecord(rec.get());
    BuildPstates20ClockDelta(rec.get(), domain, pstate, Times1000(deltaMHz));
    if (!SendPstates20(h, rec.get(), sig))
        return 0;
    return GetPstates20NvAPI(gpu, domain, pstate, 0);
}

bool TryGetPstates20VoltageNvAPI(int gpu, int domain, int pstate, int kind, int* value) {
    NvPhysicalGpuHandle h = GetGpuHandle(gpu);
    if (!h)
        return false;
    auto rec = ReadPstates20(h, false, "int __cdecl GetPstates20VoltageNvAPI(int,int,int,int)");
    if (!rec)
        return gpucall::AbsentReadsZero(value);
    *value = Pstates20BaseVoltageValue(*rec, domain, pstate, kind);
    return true;
}

int GetPstates20VoltageNvAPI(int gpu, int domain, int pstate, int kind) {
    int value = 0;
    return TryGetPstates20VoltageNvAPI(gpu, domain, pstate, kind, &value) ? value : 0;
}

// deltaMV is scaled by 1000 before building, so 25 becomes 25000. The return is the kind-0
// base-voltage value read back afterward.
int SetPstates20VoltageNvAPI(int gpu, int domain, int pstate, int deltaMV) {
    const char* sig = "int __cdecl SetPstates20VoltageNvAPI(int,int,int,int)";
    NvPhysicalGpuHandle h = GetGpuHandle(gpu);
    if (!h)
        return 0;
    auto rec = std::make_unique<Pstates20>();
    ZeroRecord(rec.get());
    BuildPstates20BaseVoltageDelta(rec.get(), domain, pstate, Times1000(deltaMV));
    if (!SendPstates20(h, rec.get(), sig))
        return 0;
    return GetPstates20VoltageNvAPI(gpu, domain, pstate, 0);
}

// This is the only reader that includes the V2 word in its fallback list.
bool TryGetPstates20VoltageMaxNvAPI(int gpu, int domain, int kind, int* value) {
    NvPhysicalGpuHandle h = GetGpuHandle(gpu);
    if (!h)
        return false;
    auto rec = ReadPstates20(h, true, "int __cdecl GetPstates20VoltageMaxNvAPI(int,int,int)");
    if (!rec)
        return gpucall::AbsentReadsZero(value);
    *value = Pstates20OverVoltageValue(*rec, domain, kind);
    return true;
}

int GetPstates20VoltageMaxNvAPI(int gpu, int domain, int kind) {
    int value = 0;
    return TryGetPstates20VoltageMaxNvAPI(gpu, domain, kind, &value) ? value : 0;
}

// A failed voltage-step query does not stop the set. stepOk goes to VoltageStepUV, which decides
// the step used when the query failed, and OverVoltageDeltaUV turns mV into the delta sent.
int SetPstates20VoltageMaxNvAPI(int gpu, int domain, int mV) {
    const char* sig = "int __cdecl SetPstates20VoltageMaxNvAPI(int,int,int)";
    NvPhysicalGpuHandle h = GetGpuHandle(gpu);
    if (!h)
        return 0;
    static const uint32_t kStepVersions[] = {kVoltageStepV1};
    VoltageStep step;
    bool stepOk = CheckNvStatus(gpucall::QueryRecord(nvid::kVoltageStep, h, &step, kStepVersions), sig) == 0;
    uint32_t stepUV = VoltageStepUV(&step, stepOk, domain);

    auto rec = std::make_unique<Pstates20>();
    ZeroRecord(rec.get());
    BuildPstates20OverVoltage(rec.get(), domain, OverVoltageDeltaUV(mV, stepUV));
    if (!SendPstates20(h, rec.get(), sig))
        return 0;
    // The return is the kind-0 over-voltage value read back, or 0 on any failure.
    return GetPstates20VoltageMaxNvAPI(gpu, domain, 0);
}
