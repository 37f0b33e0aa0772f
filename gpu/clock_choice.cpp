// Which interface generation carries a domain's overclock and the voltage
// boost: the profile store and the overclock page decide the same way.
#include "clocks.h"

ClockGeneration ChooseClockGeneration(int gpu, int domain) {
    if (clientClkInfo(gpu, domain, 0, 3) >= 1)
        return ClockGeneration::VfCurve;
    if (GetPstates20NvAPI(gpu, domain, 0, 3) >= 1)
        return ClockGeneration::Pstates20;
    return ClockGeneration::Legacy;
}

VoltageControl ChooseVoltageControl(int gpu) {
    if (getPercentOV(gpu) >= 0)
        return VoltageControl::BoostPercent;
    if (GetPstates20VoltageNvAPI(gpu, 0, 0, 3) != 0)
        return VoltageControl::Pstates20BaseDelta;
    return VoltageControl::None;
}
