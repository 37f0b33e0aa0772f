// Fan duty, mode and speed on the fan-cooler interface, falling back to the
// older cooler interface where the card answers "not supported".
#include <windows.h>

#include <atomic>
#include <memory>

#include "fan_reads.h"
#include "fixed_records.h"
#include "fans.h"

using namespace gpurec;

namespace gpucall {

// Passes QueryFixedRecord a lambda that queries with the single version word. A
// missing-implementation status is reported as not supported, so callers take the older cooler
// path.
NvStatus ReadCoolersInfo(NvPhysicalGpuHandle h, FanCoolersInfo* rec) {
    static const uint32_t kVersions[] = {kFanCoolersInfoV1};
    const NvStatus status = QueryFixedRecord(nvid::kFanCoolersInfo, h, rec, [&] {
        return QueryRecord(nvid::kFanCoolersInfo, h, rec, kVersions);
    });
    // A driver older than the fan-cooler interface lacks its functions
    // altogether: its fans are on the older interface, as when it answers
    // "not supported", not fans without readings.
    return status == kNvNoImplementation ? kNvNotSupported : status;
}

bool ReadCoolersStatus(NvPhysicalGpuHandle h, FanCoolersStatus* rec, const char* sig) {
    static const uint32_t kVersions[] = {kFanCoolersStatusV1};
    return CheckNvStatus(QueryRecord(nvid::kFanCoolersStatus, h, rec, kVersions), sig) == 0;
}

bool ReadCoolersControl(NvPhysicalGpuHandle h, FanCoolersControl* rec, const char* sig) {
    static const uint32_t kVersions[] = {kFanCoolersControlV1};
    return CheckNvStatus(QueryRecord(nvid::kFanCoolersControlGet, h, rec, kVersions), sig) == 0;
}

// Tries version 4, then version 3, and records which one succeeded. A version-4 success that fails
// CoolerSettingsV4Usable is queried again with version 3 alone, and that second status decides the
// result.
bool ReadCoolerSettings(NvPhysicalGpuHandle h, CoolerSettings* rec, const char* sig) {
    auto query = [&](CoolerSettings* r) { return NvApiCall(nvid::kGetCoolerSettings, h, kAllCoolers, r); };
    static const uint32_t kNewest[] = {kCoolerSettingsV4, kCoolerSettingsV3};
    uint32_t used = 0;
    NvStatus status = QueryWithFallback(rec, kNewest, 2, query, &used);
    if (status == kNvOk && used == kCoolerSettingsV4 && !CoolerSettingsV4Usable(*rec)) {
        // A version-4 answer without a count or a default maximum is empty.
        static const uint32_t kOlder[] = {kCoolerSettingsV3};
        status = QueryWithFallback(rec, kOlder, 1, query);
    }
    return CheckNvStatus(status, sig) == 0;
}

// Returns 0 when the control read fails, and control.count otherwise.
int FanCountFromControl(NvPhysicalGpuHandle h, const char* sig) {
    FanCoolersControl control;
    return ReadCoolersControl(h, &control, sig) ? control.count : 0;
}

} // namespace gpucall

using namespace gpucall;

namespace {

void SleepWait(int milliseconds) { Sleep(static_cast<DWORD>(milliseconds)); }
// The wait is an atomic function pointer, so SetFanSettleWait can swap it while SetFanSpeedNvAPI
// loads it on another thread.
std::atomic<FanSettleWaitFn> g_settleWait{&SleepWait};

// Information usable with at least one fan; false for "not supported" too.
bool UsableCoolersInfo(NvPhysicalGpuHandle h, FanCoolersInfo* info, NvStatus* status, const char* sig) {
    *status = ReadCoolersInfo(h, info);
    // Not supported also returns false here, so the caller has to read *status to tell it apart
    // from other failures.
    if (CheckNvStatus(*status, sig) != 0)
        return false;
    return (info->flags & 1) && info->count > 0;
}

// A cooler ID missing from the record falls back to entry 0 instead of -1.
int PositionOr0(int position) { return position < 0 ? 0 : position; }

} // namespace

void SetFanSettleWait(FanSettleWaitFn wait) { g_settleWait.store(wait ? wait : &SleepWait); }

// When the card answers not supported, the duty comes from the older settings, whatever fanId is.
// Any other information failure, no usable fan, or a failed status or control read gives false.
// Kinds 2 and 3 are the status min and max duty, and kind 10 is the fan count. Any other kind
// gives the control duty when that entry has manual bit 0 set, and the status duty otherwise. One
// position indexes info, status and control alike.
bool TryGetFanSpeedNvAPI(int gpu, int fanId, int kind, int* value) {
    const char* sig = "int __cdecl GetFanSpeedNvAPI(int,int,int)";
    NvPhysicalGpuHandle h = GetGpuHandle(gpu);
    if (!h)
        return false;
    FanCoolersInfo info;
    NvStatus infoStatus;
    bool usable = UsableCoolersInfo(h, &info, &infoStatus, sig);
    // This check must come before the usable check, because UsableCoolersInfo returns false for
    // not supported too.
    if (infoStatus == kNvNotSupported) {
        CoolerSettings settings;
        if (!ReadCoolerSettings(h, &settings, sig))
            return false;
        *value = CoolerSettingsDuty(settings, kind);
        return true;
    }
    if (!usable)
        return false;
    FanCoolersStatus status;
    FanCoolersControl control;
    if (!ReadCoolersStatus(h, &status, sig) || !ReadCoolersControl(h, &control, sig))
        return false;
    FanTarget target = MapFanId(fanId, info.count);
    int pos = PositionOr0(FindCoolerInfo(info, target.coolerId));
    switch (kind) {
    case 2: *value = static_cast<int>(status.entry[pos].minDuty); break;
    case 3: *value = static_cast<int>(status.entry[pos].maxDuty); break;
    case 10: *value = info.count; break;
    default:
        if (control.count > 0 && (control.entry[pos].flags & 1))
            *value = static_cast<int>(control.entry[pos].duty);
        else
            *value = static_cast<int>(status.entry[pos].duty);
    }
    return true;
}

int GetFanSpeedNvAPI(int gpu, int fanId, int kind) {
    int value = 0;
    return TryGetFanSpeedNvAPI(gpu, fanId, kind, &value) ? value : 0;
}

// Unlike the duty reader, this path needs only a successful information read, not a usable fan.
// Kind 10 gives the control count. Kind 1, or an empty control record, reads as 0. Otherwise bit 0
// of the fan's control entry gives 1 for manual.
bool TryGetFanSpeedModeNvAPI(int gpu, int fanId, int kind, int* value) {
    const char* sig = "int __cdecl GetFanSpeedModeNvAPI(int,int,int)";
    NvPhysicalGpuHandle h = GetGpuHandle(gpu);
    if (!h)
        return false;
    FanCoolersInfo info;
    NvStatus infoStatus = ReadCoolersInfo(h, &info);
    if (infoStatus == kNvNotSupported) {
        CoolerSettings settings;
        if (!ReadCoolerSettings(h, &settings, sig))
            return false;
        *value = CoolerSettingsMode(settings, kind);
        return true;
    }
    if (CheckNvStatus(infoStatus, sig) != 0)
        return false;
    FanCoolersControl control;
    if (!ReadCoolersControl(h, &control, sig))
        return false;
    if (kind == 10) {
        *value = control.count;
    } else if (kind == 1 || control.count == 0) {
        *value = 0;
    } else {
        // Here the fan is mapped with control.count rather than info.count.
        FanTarget target = MapFanId(fanId, control.count);
        int pos = PositionOr0(FindCoolerControl(control, target.coolerId));
        *value = (control.entry[pos].flags & 1) ? 1 : 0;
    }
    return true;
}

int GetFanSpeedModeNvAPI(int gpu, int fanId, int kind) {
    int value = 0;
    return TryGetFanSpeedModeNvAPI(gpu, fanId, kind, &value) ? value : 0;
}

namespace {
// Reads the card-wide tachometer of the older interface; no fan ID is passed to it.
bool CardTachometer(NvPhysicalGpuHandle h, const char* sig, int* rpm) {
    uint32_t value = 0;
    if (!gpucall::QueryValue(nvid::kGetTachReading, h, &value, sig))
        return false;
    *rpm = static_cast<int>(value);
    return true;
}
} // namespace

// Any information failure, not only not supported, falls back to the card-wide tachometer.
bool TryGetTachReadingNvAPI(int gpu, int fanId, int* rpm) {
    const char* sig = "int __cdecl GetTachReadingNvAPI(int,int)";
    NvPhysicalGpuHandle h = GetGpuHandle(gpu);
    if (!h)
        return false;
    FanCoolersInfo info;
    if (CheckNvStatus(ReadCoolersInfo(h, &info), sig) != 0)
        return CardTachometer(h, sig, rpm);
    FanCoolersStatus status;
    if (!ReadCoolersStatus(h, &status, sig))
        return false;
    FanTarget target = MapFanId(fanId, info.count);
    *rpm = static_cast<int>(status.entry[PositionOr0(FindCoolerInfo(info, target.coolerId))].rpm);
    return true;
}

int GetTachReadingNvAPI(int gpu, int fanId) {
    int rpm = 0;
    return TryGetTachReadingNvAPI(gpu, fanId, &rpm) ? rpm : 0;
}

// For kinds 2 and 3, only the information record is read, and a fan without bit 0 set reports 0
// for both limits. For other kinds, the status is read too, and an empty information or status
// list gives 0 RPM.
bool TryGetTachReadingNvAPI(int gpu, int fanId, int kind, int* rpm) {
    const char* sig = "int __cdecl GetTachReadingNvAPI(int,int,int)";
    NvPhysicalGpuHandle h = GetGpuHandle(gpu);
    if (!h)
        return false;
    FanCoolersInfo info;
    if (CheckNvStatus(ReadCoolersInfo(h, &info), sig) != 0)
        return false;   // the older interface has no per-fan limits or speeds
    FanTarget target = MapFanId(fanId, info.count);
    int pos = PositionOr0(FindCoolerInfo(info, target.coolerId));
    if (kind == 2 || kind == 3) {
        const FanCoolerInfoEntry& e = info.entry[pos];
        // A fan without RPM limits reports 0 ... 0: read, and not a range.
        *rpm = !(e.flags & 1) ? 0 : static_cast<int>(kind == 2 ? e.minRpm : e.maxRpm);
        return true;
    }
    FanCoolersStatus status;
    if (!ReadCoolersStatus(h, &status, sig))
        return false;
    *rpm = info.count == 0 || status.count == 0 ? 0 : static_cast<int>(status.entry[pos].rpm);
    return true;
}

int GetTachReadingNvAPI(int gpu, int fanId, int kind) {
    int rpm = 0;
    return TryGetTachReadingNvAPI(gpu, fanId, kind, &rpm) ? rpm : 0;
}

// Returns the duty read back after the write, or 0 on any failure.
int SetFanSpeedNvAPI(int gpu, int mode, int fanId, int duty) {
    const char* sig = "int __cdecl SetFanSpeedNvAPI(int,int,int,int)";
    NvPhysicalGpuHandle h = GetGpuHandle(gpu);
    if (!h)
        return 0;
    FanCoolersInfo info;
    NvStatus infoStatus = ReadCoolersInfo(h, &info);
    if (infoStatus == kNvNotSupported) {
        // Mode 1 sets one duty with manual policy for all coolers, then re-reads the duty up to 19
        // times, waiting 101 ms before each re-read (about 1.9 s at most). It returns the last
        // reading even if that never matched the duty.
        if (mode == 1) {
            CoolerLevels levels;
            ZeroRecord(&levels);
            BuildCoolerLevels(&levels, static_cast<uint32_t>(duty));
            if (CheckNvStatus(NvApiCall(nvid::kSetCoolerLevels, h, kAllCoolers, &levels), sig) != 0)
                return 0;
            // The older interface takes a moment to reach a new duty.
            int reading = GetFanSpeedNvAPI(gpu, fanId, 0);
            for (int wait = 0; wait < 19 && reading != duty; ++wait) {
                g_settleWait.load()(101);
                reading = GetFanSpeedNvAPI(gpu, fanId, 0);
            }
            return reading;
        }
        // Any other mode restores the driver's cooler settings, passing cooler 0 and no record.
        if (CheckNvStatus(NvApiCall(nvid::kRestoreCoolerSettings, h, static_cast<uint32_t>(0),
                                    static_cast<void*>(nullptr)),
                          sig) != 0)
            return 0;
        return GetFanSpeedNvAPI(gpu, fanId, 0);
    }
    if (CheckNvStatus(infoStatus, sig) != 0)
        return 0;
    FanTarget target = MapFanId(fanId, info.count);
    FanCoolersControl control;
    ZeroRecord(&control);
    if (mode == 1) {
        // A fan whose cooler is not listed is refused before anything is written.
        if (FindCoolerInfo(info, target.coolerId) < 0)
            return 0;
        // A fixed duty of 0 would stop the fan under manual control: it
        // leaves the fan to the driver instead.
        BuildCoolerControlSet(&control, target.coolerId, static_cast<uint32_t>(duty), duty != 0);
    } else {
        // The information is read again, and the write fails if that read fails. The target was
        // already chosen from the first read.
        if (CheckNvStatus(ReadCoolersInfo(h, &info), sig) != 0)
            return 0;
        BuildCoolerControlSet(&control, target.coolerId, 0, false);
    }
    // The record holds only the target cooler's entry; ZeroRecord cleared everything else.
    if (CheckNvStatus(NvApiCall(nvid::kFanCoolersControlSet, h, &control), sig) != 0)
        return 0;
    return GetFanSpeedNvAPI(gpu, fanId, 0);
}
