// The start of a run puts right what an earlier run left when it ended
// unplanned (killed, logged off, a power cut): the adapters it switched off
// come on again and its run folder goes.
#pragma once

namespace tessaro {

// Only while no other copy runs (the caller holds the program's mutex).
void PutRightEarlierRun();

} // namespace tessaro
