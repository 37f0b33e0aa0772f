// Starting a program with administrator rights through the system's
// elevation prompt, and waiting for it.
#pragma once

#include <windows.h>

enum class ElevatedOutcome {
    Finished,     // the program ran and ended (or outlived the wait)
    Declined,     // the user answered No to the elevation prompt
    NotStarted,   // any other failure to start it
};

struct ElevatedRunResult {
    ElevatedOutcome outcome;
    DWORD exitCode;   // Finished only; STILL_ACTIVE when the wait ran out
};

// Starts exePath with arguments under the verb "runas" (owner is the prompt's
// parent, may be null), then waits up to waitMs for it to end. Blocks the
// calling thread: meant for short runs without a window ("/INSTALL").
ElevatedRunResult RunElevatedAndWait(HWND owner, const wchar_t* exePath,
                                     const wchar_t* arguments, DWORD waitMs);
