#include "display_adapters_win.h"

#include "tool_command.h"

#include <windows.h>
#include <setupapi.h>

#include <vector>

namespace tessaro {

namespace {

// The display-adapter class {4D36E968-E325-11CE-BFC1-08002BE10318}.
const GUID kDisplayClass = {0x4d36e968, 0xe325, 0x11ce, {0xbf, 0xc1, 0x08, 0x00, 0x2b, 0xe1, 0x03, 0x18}};

bool IsNvidiaDevice(HDEVINFO devices, SP_DEVINFO_DATA& device)
{
    DWORD needed = 0;
    SetupDiGetDeviceRegistryPropertyW(devices, &device, SPDRP_HARDWAREID, nullptr, nullptr, 0, &needed);
    if (needed == 0)
        return false;
    // Room for a terminating pair even when the stored list lacks one.
    std::vector<wchar_t> ids(needed / sizeof(wchar_t) + 2, L'\0');
    if (!SetupDiGetDeviceRegistryPropertyW(devices, &device, SPDRP_HARDWAREID, nullptr,
                                           reinterpret_cast<BYTE*>(ids.data()), needed, nullptr))
        return false;
    return IsNvidiaHardwareId(ids.data()); // the first ID of the list
}

AdapterChange ChangeNvidiaAdapters(DWORD state)
{
    AdapterChange result;
    HDEVINFO devices = SetupDiGetClassDevsW(&kDisplayClass, L"PCI", nullptr, DIGCF_PRESENT);
    if (devices == INVALID_HANDLE_VALUE)
        return result;
    SP_DEVINFO_DATA device = {};
    device.cbSize = sizeof device;
    for (DWORD i = 0; SetupDiEnumDeviceInfo(devices, i, &device); ++i) {
        if (!IsNvidiaDevice(devices, device))
            continue;
        SP_PROPCHANGE_PARAMS change = {};
        change.ClassInstallHeader.cbSize = sizeof change.ClassInstallHeader;
        change.ClassInstallHeader.InstallFunction = DIF_PROPERTYCHANGE;
        change.StateChange = state;
        change.Scope = DICS_FLAG_GLOBAL;
        change.HwProfile = 0;
        if (SetupDiSetClassInstallParamsW(devices, &device, &change.ClassInstallHeader, sizeof change) &&
            SetupDiCallClassInstaller(DIF_PROPERTYCHANGE, devices, &device))
            ++result.changed;
        else if (GetLastError() == ERROR_ACCESS_DENIED)
            result.rightsRefused = true;
    }
    SetupDiDestroyDeviceInfoList(devices);
    return result;
}

} // namespace

AdapterChange DisableNvidiaAdapters() { return ChangeNvidiaAdapters(DICS_DISABLE); }
AdapterChange EnableNvidiaAdapters() { return ChangeNvidiaAdapters(DICS_ENABLE); }

} // namespace tessaro
