// Power and thermal targets. Percent of the board's default power, degree C.
// Wrappers return 0 on failure.
#pragma once

int ClientPowerPoliciesGetInfoNvAPI(int gpu, int policy, int pstate, int kind);  // 1 default, 2 min, 3 max
int ClientPowerPoliciesGetStatusNvAPI(int gpu, int policy);
int ClientPowerPoliciesSetStatusNvAPI(int gpu, int policy, int percent);
int ClientPowerTopologyGetStatusNvAPI(int gpu, int channel);
int ClientThermalPoliciesGetInfo(int gpu, int policy, int pstate, int kind);     // 0 target, 1 default, 2 min,
                                                                                 // 3 max, 4 flag, 5 priority
int ClientThermalPoliciesSetStatus(int gpu, int policy, float celsius);
int ClientThermalPoliciesSetPrioritize(int gpu, int policy, int flag);           // 1 / 0

// The temperature target that matches a power target when the two are
// linked. 1 and *celsiusOut set, or 0 with *celsiusOut untouched.
int GetPowerTempLink(int gpu, int powerPolicy, int thermalPolicy, float powerPercent, float* celsiusOut);
