// The driver-wide frame-rate limit of the driver's global base profile.
#pragma once

// Frames per second; 0 when there is no limit or on any failure.
int dump_frl();

// fps > 0 sets the limit, 0 removes it, a negative fps is refused. 1 on
// success, 0 on failure. The driver session is closed on every path.
int modify_frl(int fps);
