// What the status page reads of the selected card, through the GPU access
// layer: the graphs' ranges and which graphs can sample (once per card), and
// one sample of every reading (each refresh).
#pragma once

#include "status_rules.h"

namespace status {

struct CardRanges {
    Range range[kGraphCount];
    bool samples[kGraphCount];   // the reading answers: the graph ticks
    int powerMaximum;            // percent; 0 or less: power is never plotted
    int fanCount;
};
CardRanges ReadCardRanges(int gpu);

struct SampleOptions {
    bool baseMode = false;    // base clocks without the offsets in force
    bool boostMode = false;   // boost clocks likewise
    bool fansSwapped = false; // the fan page shows fan ID 2 first
};
// fanCount is read as well (the pager and the fan graphs follow it).
// Without `labels` only what the graphs plot is read (the page is hidden:
// nobody sees the labels); the label-only fields keep their values in `s`.
void ReadSample(int gpu, const SampleOptions& options, bool labels, int* fanCount, Sample& s);

} // namespace status
