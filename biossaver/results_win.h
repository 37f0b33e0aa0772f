// The end of a run: what nvflash found, the offer to save the image, and the
// removal of every file the run made.
#pragma once

#include "worker_win.h"

#include <windows.h>

namespace tessaro {

// Finds the part number in the image and the chip code in the log the
// worker read back, shows them with the question (after a word on refused
// rights when the worker met them) and saves the image's bytes where the
// user chooses. The caller removes the run's files afterwards.
void ShowResultsAndSave(HWND owner, const wchar_t* caption, const Outcome& outcome);

} // namespace tessaro
