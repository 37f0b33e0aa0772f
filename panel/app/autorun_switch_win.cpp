#include "autorun_switch.h"

#include "autorun.h"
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
    const int task = SetAutorunTask(names.taskName, exePath, L"/A", 0);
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
