// The overclock page's card: the GPU layer's wrappers for one GPU.
#pragma once

#include "oc_model.h"

namespace ocpage {

// The Card for one GPU index. Reads return an empty Read on failure; writes return the GPU layer's
// int result. It holds no other state, so the page builds a fresh one for each action.
class GpuCard : public Card {
public:
    // The index is stored as given and is not checked.
    explicit GpuCard(int gpu) : gpu_(gpu) {}

    Read ClockInfo(int domain, int kind) override;
    Read ClockControl(int point) override;
    Read Pstates20(int domain, int kind) override;
    int SetPstates20(int domain, int mhz) override;
    Read PercentOV() override;
    int SetPercentOV(int percent) override;
    Read Pstates20Voltage(int kind) override;
    int SetPstates20Voltage(int mv) override;
    Read PowerInfo(int kind) override;
    Read PowerTarget() override;
    int SetPowerTarget(int percent) override;
    Read ThermalInfo(int kind) override;
    int SetThermalTarget(float celsius) override;
    int SetThermalPriority(int flag) override;
    bool PowerTempLink(float percent, float* celsius) override;
    int FrameRateLimit() override;
    int SetFrameRateLimit(int fps) override;
    void ArmDebugModeWarning() override;
    Read CustomCurve(int domain) override;

private:
    // Passed as the first argument to every per-GPU call of the layer.
    int gpu_;
};

} // namespace ocpage
