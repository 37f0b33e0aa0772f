// Turning autorun on and off for the installer ("/INSTALL", "/UNINSTALL"):
// the old Run-list value, the "Autorun" setting and the logon task together.
#pragma once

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
