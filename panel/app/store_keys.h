// The settings store's keys, kept open for the session. Opening the key path
// anew for every value cost two server round trips per level under Wine and a
// driver call for the card's identity: five times a second for the lighting
// tick alone. The kept keys are opened again when the GPU table is rebuilt (a
// card may sit at another index) and when one was deleted from outside (its
// handle then answers ERROR_KEY_DELETED, and the path is opened again). The
// process's end closes them. Used by settings_store_win.cpp and
// app_settings_win.cpp only.
#pragma once

#include <windows.h>

#include <functional>

namespace settings {

// One piece of work on an open key; answers a registry status.
using KeyWork = std::function<LSTATUS(HKEY key)>;

// Runs work on the kept application key, or on the kept key of card gpu,
// opening (or creating) the path first when it is not open. Answers work's
// status, or ERROR_OPEN_FAILED when the path cannot be opened (the card's
// identity unreadable included). Serialised by one lock: workers write too.
LSTATUS OnAppKey(const wchar_t* company, const wchar_t* app, const KeyWork& work);
LSTATUS OnGpuKey(int gpu, const wchar_t* company, const wchar_t* app, const KeyWork& work);

} // namespace settings
