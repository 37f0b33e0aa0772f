// Which interface generation carries a domain's overclock and the voltage
// boost: the profile store and the overclock page decide the same way.
#include "clocks.h"

bool TryChooseClockGeneration(int gpu, int domain, ClockGeneration* out) {
    int maximum = 0;
    if (!TryClientClkInfo(gpu, domain, 3, &maximum))
        return false;
    if (maximum >= 1) {
        *out = ClockGeneration::VfCurve;
        return true;
    }
    if (!TryGetPstates20NvAPI(gpu, domain, 0, 3, &maximum))
        return false;
    *out = maximum >= 1 ? ClockGeneration::Pstates20 : ClockGeneration::Legacy;
    return true;
}

ClockGeneration ChooseClockGeneration(int gpu, int domain) {
    ClockGeneration generation = ClockGeneration::Legacy;
    TryChooseClockGeneration(gpu, domain, &generation);
    return generation;
}

VoltageControl ChooseVoltageControl(int gpu) {
    if (getPercentOV(gpu) >= 0)
        return VoltageControl::BoostPercent;
    if (GetPstates20VoltageNvAPI(gpu, 0, 0, 3) != 0)
        return VoltageControl::Pstates20BaseDelta;
    return VoltageControl::None;
}
