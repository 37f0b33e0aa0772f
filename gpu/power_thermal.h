// Power and thermal targets. Percent of the board's default power, degree C.
// Wrappers return 0 on failure; the Try forms tell a failed read (false, the
// out value untouched) from a real 0; an interface the card answers "not
// supported" for reads as 0.
#pragma once

bool TryClientPowerPoliciesGetInfoNvAPI(int gpu, int policy, int pstate, int kind, int* value);
bool TryClientPowerPoliciesGetStatusNvAPI(int gpu, int policy, int* percent);
bool TryClientPowerTopologyGetStatusNvAPI(int gpu, int channel, int* percent);
bool TryClientThermalPoliciesGetInfo(int gpu, int policy, int pstate, int kind, int* value);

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
