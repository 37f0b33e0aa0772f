// The twenty readings of the top-zone gadgets for one GPU, from the GPU
// access layer or, in frame-rate mode, partly from the frame-rate monitor.
// Indices: 0 graphics clock, 1 base, 2 boost, 3 memory clock, 4 memory base,
// 5 memory boost, 6 temperature, 7 voltage, 8 power, 9 GPU usage, 10 memory
// usage, 11-16 fan duty/speed pairs, 17 board power, 18 average and 19
// 99th-percentile frame rate.
#pragma once

#include <cstdint>

namespace readings {

constexpr int kCount = 20;

struct RefreshOptions {
    bool frameRateMode = false;   // "FvSDK" was 1 at start
    bool baseMode = false;        // "BaseMode" = 1: base clocks without the offsets
    bool boostMode = false;       // "BoostMode" = 1: boost clocks without the offsets
    bool fansSwapped = false;     // the fan page's swap flag
};

// Refreshes values for gpu; a reading whose driver read failed becomes
// gadget::kNotRead (shown "--", never a number). In frame-rate mode the monitor-fed readings
// change only when the monitor has new data; otherwise they keep theirs.
void RefreshReadingValues(int gpu, const RefreshOptions& options, int32_t values[kCount]);

// The readings log's values for gpu: fans in the fan page's column order
// (fan 1 is fan ID 2, fan 2 fan ID 1, fan 3 fan ID 3, as everywhere the
// panel names its fans) and the frame-rate monitor's three readings unread;
// the caller puts in the monitor's values where it has them.
void LogReadingValues(int gpu, const RefreshOptions& options, int32_t values[kCount]);

// The most fans any of gpuCount GPUs has (0..3), for the log's columns; a
// GPU whose fan count cannot be read counts as three, so no reading is lost.
int MostFans(int gpuCount);

// The single readings the refresh is made of (the status page reads them too).
// Current clock of a domain, the current P-state's clock when it reads 0;
// gadget::kNotRead when it cannot be read.
int CurrentClockMHz(int gpu, int domain);
// Core voltage: the first source that answers (mV; negative when none does,
// 0 when the legacy table has none either).
int CoreVoltageMV(int gpu);
// The VF curve offset in force of a domain (its last point), MHz;
// gadget::kNotRead when it cannot be read (0 on a card without the curve).
int ClockOffsetMHz(int gpu, int domain);

} // namespace readings
