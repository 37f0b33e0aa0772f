// Applying one setting through the layer, the way the panel's pages do.
#include <cstdio>
#include <cwchar>
#include <string>

#include "clocks.h"
#include "fans.h"
#include "frame_rate_limit.h"
#include "gpu_table.h"
#include "gpuinfo.h"
#include "power_thermal.h"

namespace {

// Accepts only a whole decimal number with nothing after it: "-5" gives -5, while "", "12a" and
// "12 " fail.
bool ToInt(const wchar_t* text, int* value) {
    wchar_t* end = nullptr;
    long v = std::wcstol(text, &end, 10);
    if (!end || end == text || *end != 0)
        return false;
    *value = static_cast<int>(v);
    return true;
}

// Returns 0 on success; otherwise prints the failure, adds the last driver status and where it
// came from when the layer recorded one, and returns 1.
int Report(bool ok, const char* what) {
    if (ok)
        return 0;
    NvFailure f = LastNvFailure();
    std::printf("%s failed", what);
    if (f.signature)
        std::printf(" (last driver status %d in %s)", f.status, f.signature);
    std::printf("\n");
    return 1;
}

int ClockOffset(int gpu, int domain, int mhz) {
    switch (ChooseClockGeneration(gpu, domain)) {
    case ClockGeneration::VfCurve: {
        // The offset reported is read back from the domain's first VF point; success needs the
        // read to have happened and no point to have failed.
        VfDomainOffsetResult r = SetVfDomainOffset(gpu, domain, mhz);
        std::printf("VF points written %d, failed %d; offset now %d MHz\n", r.written, r.failed,
                    clientClkControl(gpu, clientClkInfo(gpu, domain, 0, 6)));
        return Report(r.read && r.failed == 0, "clock offset");
    }
    case ClockGeneration::Pstates20: {
        // A delta of 0 reads back as 0 on success too: check the status.
        int now = SetPstates20NvAPI(gpu, domain, 0, mhz);
        std::printf("P0 delta now %d MHz\n", now);
        return Report(now == mhz, "clock offset");
    }
    default:
        std::printf("this card has only absolute legacy clocks; no offset\n");
        return 1;
    }
}

} // namespace

int ApplySetting(int gpu, int argc, wchar_t** argv) {
    // The unsigned cast makes a negative index fail this same bounds check.
    if (static_cast<uint32_t>(gpu) >= GetGpuCount()) {
        std::printf("no GPU %d\n", gpu + 1);
        return 1;
    }
    ArmDebugModeWarning(1);
    // Clearing first lets Report show only a failure raised by this setting.
    ClearLastNvFailure();
    std::wstring name = argv[0];
    int v[11] = {};
    // needed counts the values after the name, and argc must be exactly needed + 1: "fan 2 60" has
    // argc 3 with needed 2. Any other count returns 2, which makes main print the usage.
    int needed = name == L"fan" || name == L"fanstop" ? 2 : name == L"fancurve" ? 10 : 1;
    if (argc != needed + 1)
        return 2;
    // The count check above guarantees argv[2] exists for fan; with auto the second value is not
    // parsed and v[1] stays 0.
    bool autoFan = name == L"fan" && std::wcscmp(argv[2], L"auto") == 0;
    for (int i = 0; i < needed; ++i)
        if (!(autoFan && i == 1) && !ToInt(argv[1 + i], &v[i]))
            return 2;

    // Domain 0 is graphics and 4 is memory, as the report labels them.
    if (name == L"core-offset")
        return ClockOffset(gpu, 0, v[0]);
    if (name == L"mem-offset")
        return ClockOffset(gpu, 4, v[0]);
    if (name == L"boost") {
        int now = modify_pctov(gpu, v[0]);
        std::printf("voltage boost now %d %%\n", now);
        return Report(now == v[0], "voltage boost");
    }
    if (name == L"overvolt") {
        int now = SetPstates20VoltageMaxNvAPI(gpu, 0, v[0]);
        std::printf("over-voltage now %d mV\n", now);
        // A reading of 0 counts as failure unless 0 was requested.
        return Report(now != 0 || v[0] == 0, "over-voltage");
    }
    if (name == L"power") {
        int now = ClientPowerPoliciesSetStatusNvAPI(gpu, 0, v[0]);
        std::printf("power target now %d %%\n", now);
        return Report(now == v[0], "power target");
    }
    if (name == L"temp") {
        int now = ClientThermalPoliciesSetStatus(gpu, 1, static_cast<float>(v[0]));
        std::printf("temperature target now %d C\n", now);
        return Report(now == v[0], "temperature target");
    }
    if (name == L"priority")
        return Report(ClientThermalPoliciesSetPrioritize(gpu, 1, v[0]) == 1, "priority");
    if (name == L"frl") {
        int rc = Report(modify_frl(v[0]) == 1, "frame-rate limit");
        std::printf("frame-rate limit now %d fps\n", dump_frl());
        return rc;
    }
    if (name == L"fan") {
        if (autoFan) {
            // Back to the driver: its own curve, fan stop allowed, automatic duty.
            setFanPolicyControlDefaultNvAPI(gpu, v[0]);
            setFanArbiterControl(gpu, v[0], 1);
            // Duty is set in mode 0 to the value read with selector 2, which the report prints as
            // the lower end of the duty range; success is judged by the mode reading back 0.
            int now = SetFanSpeedNvAPI(gpu, 0, v[0], GetFanSpeedNvAPI(gpu, v[0], 2));
            std::printf("fan %d automatic, duty %d %%\n", v[0], now);
            return Report(GetFanSpeedModeNvAPI(gpu, v[0], 0) == 0, "automatic fan");
        }
        int now = SetFanSpeedNvAPI(gpu, 1, v[0], v[1]);
        std::printf("fan %d duty now %d %%\n", v[0], now);
        return Report(now == v[1], "fan duty");
    }
    if (name == L"fanstop") {
        setFanArbiterControl(gpu, v[0], v[1]);
        int now = -1;
        int rc = getFanArbiterControl(gpu, v[0], &now);
        std::printf("fan %d stop %s\n", v[0], rc ? "switch not present" : now ? "allowed" : "off");
        // Any nonzero request counts as allowed, so "fanstop 1 5" succeeds when the switch reads
        // 1; a nonzero rc means the switch is absent.
        return Report(rc == 0 && now == (v[1] != 0), "fan stop");
    }
    if (name == L"fancurve") {
        // The policy comes first on the command line but is passed last; nothing is read back, so
        // this always returns 0.
        SetFanCurveNvAPI(gpu, v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[0]);
        std::printf("fan curve sent to policy %d\n", v[0]);
        return 0;
    }
    // An unknown name returns 2 so main prints the usage.
    return 2;
}
