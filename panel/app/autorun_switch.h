// Turning autorun on and off for the installer ("/INSTALL", "/UNINSTALL"):
// the old Run-list value, the "Autorun" setting and the logon task together.
#pragma once

#include "elevated_run.h"

struct AutorunNames {
    const wchar_t* company;    // settings keys, as in settings_store.h
    const wchar_t* app;
    const wchar_t* runValue;   // value under HKCU\...\CurrentVersion\Run of older versions
    const wchar_t* taskName;   // the scheduled task
};

// The names the panel uses: "Dravenor", "Mirvale", "Mirvale", "Kestrovan".
AutorunNames PanelAutorunNames();

// Deletes the old Run value, sets "Autorun" to "1" and registers the task to
// run exePath with "/A" at logon. When the application key cannot be opened
// or "Autorun" cannot be written, stops there without registering the task.
// 0 when every step succeeded, 1 otherwise.
int InstallAutorun(const AutorunNames& names, const wchar_t* exePath);

// Deletes the old Run value; when the application key opens, sets "Autorun"
// to "0" and removes the task. 0 when every step succeeded (a missing Run
// value or task counts as success), 1 otherwise.
int UninstallAutorun(const AutorunNames& names);

// The settings page's start-with-Windows box. The panel runs with the
// user's own rights, and a task at the highest run level needs an
// administrator: the box starts the panel's executable elevated with
// "/INSTALL" or "/UNINSTALL" (the system's elevation prompt) and then shows
// what the scheduler holds.

// The runner of the elevated step (elevated_run.h); tests hand in their own.
using ElevatedRunner = ElevatedRunResult (*)(HWND owner, const wchar_t* exePath,
                                             const wchar_t* arguments, DWORD waitMs);

// What the box shows: whether the scheduler holds the task; the "Autorun"
// setting when the scheduler cannot be asked.
bool ReadAutorunBox(const AutorunNames& names);

// The user set the box to wanted. Runs exePath "/INSTALL" (wanted) or
// "/UNINSTALL" elevated and waits for it; then writes "Autorun" to match
// what the scheduler holds and returns that state for the box. A declined
// prompt or a failed start changes nothing and returns !wanted: the box goes
// back to what it showed before the click.
bool SwitchAutorunElevated(HWND owner, bool wanted, const AutorunNames& names,
                           const wchar_t* exePath, ElevatedRunner run = RunElevatedAndWait);
