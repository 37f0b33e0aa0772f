// Fan readings and fan control, on the fan-cooler interface or, where the
// card answers "not supported", the older cooler interface. Fan ID 1, 2 or 3.
#pragma once

int GetFanSpeedNvAPI(int gpu, int fanId, int kind);       // duty %; 2 min, 3 max, 10 fan count
// The Try forms tell a failed read (false, *value untouched) from a real 0.
bool TryGetFanSpeedNvAPI(int gpu, int fanId, int kind, int* value);
bool TryGetFanSpeedModeNvAPI(int gpu, int fanId, int kind, int* value);
// kind 2 / 3: the RPM limits (0 ... 0 for a fan that reports none); else RPM.
bool TryGetTachReadingNvAPI(int gpu, int fanId, int kind, int* rpm);
int GetFanSpeedModeNvAPI(int gpu, int fanId, int kind);   // 1 manual / 0 auto; 10 fan count
int GetTachReadingNvAPI(int gpu, int fanId);              // RPM
int GetTachReadingNvAPI(int gpu, int fanId, int kind);    // 2 min RPM, 3 max RPM, else RPM
// The RPM of GetTachReadingNvAPI(gpu, fanId), telling a tachometer that cannot
// be read (false, *rpm untouched) from a fan that stands still.
bool TryGetTachReadingNvAPI(int gpu, int fanId, int* rpm);
int SetFanSpeedNvAPI(int gpu, int mode, int fanId, int duty);  // mode 1 fixed duty, else automatic
// 0 when the driver took the curve, else 1 (no usable policies, a refusal).
int SetFanCurveNvAPI(int gpu, int t1, int duty1, int rpm1, int t2, int duty2, int rpm2, int t3, int duty3,
                     int rpm3, int policyIndex);

struct FanCurvePoint {
    int x;                           // degree C
    int y;                           // RPM
    int dutyQ16 = 0;                 // duty as a fraction of 1.0 in 1/65536
};
int getFanPolicyControlNvAPI(int gpu, int fanId, int ignored, int point, FanCurvePoint* out);  // 0 found
int setFanPolicyControlDefaultNvAPI(int gpu, int fanId);                                   // 0 success
int getFanArbiterControl(int gpu, int fanId, int* out);                                    // 0 found
void setFanArbiterControl(int gpu, int fanId, int flag);

// The older interface waits for a fixed duty to take; tests count the waits
// instead of sleeping (nullptr restores Sleep).
using FanSettleWaitFn = void (*)(int milliseconds);
void SetFanSettleWait(FanSettleWaitFn wait);
