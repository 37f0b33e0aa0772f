// The message loop every program of the suite runs: before a message is
// dispatched, the framework objects from its window up to the top-level
// window may take it in PreTranslateMessage.
#pragma once

#include <windows.h>

namespace skin {

// True when some object's PreTranslateMessage handled msg.
bool PreTranslate(MSG* msg);

// Pumps until WM_QUIT; returns its exit code.
int RunMessageLoop();

// Pumps until *done becomes true or WM_QUIT arrives (which is posted again
// for the outer loop). Returns false on WM_QUIT.
bool RunLoopUntil(const bool* done);

} // namespace skin
