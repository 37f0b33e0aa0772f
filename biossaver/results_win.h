// The end of a run: what nvflash found, the offer to save the image, and the
// removal of every file the run made.
#pragma once

#include "worker_win.h"

#include <windows.h>

namespace tessaro {

// Reads the part number from the image and the chip code from the log,
// shows them with the question (after a word on refused rights when the
// worker met them), saves the image where the user chooses, then deletes
// the image, the log and the run folder.
void ShowResultsAndSave(HWND owner, const wchar_t* caption, const Job& job, bool rightsRefused);

} // namespace tessaro
