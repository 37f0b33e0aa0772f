#include "autorun_switch.h"

#include "app_settings.h"
#include "autorun.h"
#include "log_files_win.h"
#include "protected_location.h"
#include "reg_key.h"
#include "settings_store.h"

#include <windows.h>

namespace {

const wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// Older versions started through the Run list; that value is dropped in
// favour of the task. A missing value is fine.
bool DeleteOldRunValue(const wchar_t* name)
{
    const LSTATUS status = RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunKey, name);
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

} // namespace

AutorunNames PanelAutorunNames()
{
    return {settings::kCompany, settings::kApp, L"Mirvale", L"Kestrovan"};
}

int InstallAutorun(const AutorunNames& names, const wchar_t* exePath)
{
    const bool runValueGone = DeleteOldRunValue(names.runValue);
    RegKey appKey;
    if (settings::OpenAppKey(appKey.Receive(), names.company, names.app) != 0)
        return 1;
    if (settings::SetTextValue(appKey.Get(), L"Autorun", L"1") != 0)
        return 1;
    // Elevated at every logon only what the user's other programs cannot
    // replace (an installed copy); a portable copy starts with the user's
    // own rights.
    const bool highest = !IsChangeableByStandardUsers(exePath);
    diag::LogLine("apply", "logon task for %s at the %s run level", diag::Utf8(exePath).c_str(),
                  highest ? "highest" : "user's own");
    const int task = SetAutorunTask(names.taskName, exePath, L"/A", 0, highest);
    return runValueGone && task == 0 ? 0 : 1;
}

int UninstallAutorun(const AutorunNames& names)
{
    const bool runValueGone = DeleteOldRunValue(names.runValue);
    RegKey appKey;
    if (settings::OpenAppKey(appKey.Receive(), names.company, names.app) != 0)
        return 1;
    const int setting = settings::SetTextValue(appKey.Get(), L"Autorun", L"0");
    const int task = SetAutorunTask(names.taskName, L"", L"", 1);
    return runValueGone && setting == 0 && task == 0 ? 0 : 1;
}

namespace {

// The elevated step writes nothing a user waits on for long; a hung one
// must not hold the page for ever.
constexpr DWORD kElevatedWaitMs = 60000;

void WriteAutorunSetting(const AutorunNames& names, bool on)
{
    RegKey appKey;
    if (settings::OpenAppKey(appKey.Receive(), names.company, names.app) == 0)
        settings::SetTextValue(appKey.Get(), L"Autorun", on ? L"1" : L"0");
}

} // namespace

bool ReadAutorunBox(const AutorunNames& names)
{
    const int registered = IsAutorunTaskRegistered(names.taskName);
    if (registered >= 0)
        return registered == 1;
    return settings::ReadAppInt(names.company, names.app, L"Autorun", 0) == 1;
}

bool SwitchAutorunElevated(HWND owner, bool wanted, const AutorunNames& names,
                           const wchar_t* exePath, ElevatedRunner run)
{
    const ElevatedRunResult result =
        run(owner, exePath, wanted ? L"/INSTALL" : L"/UNINSTALL", kElevatedWaitMs);
    if (result.outcome != ElevatedOutcome::Finished)
        return !wanted;
    const int registered = IsAutorunTaskRegistered(names.taskName);
    // A scheduler that cannot be asked: trust the elevated run's own answer.
    const bool on = registered >= 0 ? registered == 1 : (result.exitCode == 0 ? wanted : !wanted);
    WriteAutorunSetting(names, on);
    return on;
}
