/*
 * Lists and switches NVIDIA display adapters. PresentIds and SetState have two builds. With
 * TESSARO_TEST_ADAPTERS they use REG_DWORD values under a per-user registry key; otherwise they
 * use SetupAPI and check each device's first hardware ID. ChangeAdapters runs SetState over a list
 * of instance IDs for both entry points. It relies on SetState leaving the system error in place
 * when it fails.
 */
#include "display_adapters_win.h"

#include "tool_command.h"

#include <windows.h>
#include <setupapi.h>

namespace tessaro {

namespace {

#ifdef TESSARO_TEST_ADAPTERS
// Test twin: the machine has no NVIDIA adapter under Wine, so the adapters
// are values under HKCU\Software\Dravenor\TessaroTestAdapters (instance ID
// = REG_DWORD 1 enabled / 0 disabled) that the tests set and read.
constexpr wchar_t kTestAdapters[] = L"Software\\Dravenor\\TessaroTestAdapters";

std::vector<std::wstring> PresentIds()
{
    std::vector<std::wstring> ids;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kTestAdapters, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return ids;
    wchar_t name[256];
    for (DWORD i = 0;; ++i) {
        // count goes in as the buffer size in characters and comes back as the name's length
        // without its terminator, which sizes the wstring.
        DWORD count = 256;
        if (RegEnumValueW(key, i, name, &count, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        ids.emplace_back(name, count);
    }
    RegCloseKey(key);
    return ids;
}

bool SetState(const std::wstring& id, DWORD state)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kTestAdapters, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &key) != ERROR_SUCCESS)
        return false;
    const DWORD enabled = state == DICS_ENABLE ? 1 : 0;
    // Only a value that already exists is set, so an ID the tests never created fails like an
    // absent device.
    const bool known = RegQueryValueExW(key, id.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    const bool set = known && RegSetValueExW(key, id.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&enabled),
                                             sizeof enabled) == ERROR_SUCCESS;
    RegCloseKey(key);
    return set;
}
#else
// The display-adapter class {4D36E968-E325-11CE-BFC1-08002BE10318}.
const GUID kDisplayClass = {0x4d36e968, 0xe325, 0x11ce, {0xbf, 0xc1, 0x08, 0x00, 0x2b, 0xe1, 0x03, 0x18}};

bool IsNvidiaDevice(HDEVINFO devices, SP_DEVINFO_DATA& device)
{
    DWORD needed = 0;
    // This first call passes no buffer and only asks for the size in bytes; a device with no
    // hardware IDs reports 0 and is treated as not NVIDIA.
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

std::vector<std::wstring> PresentIds()
{
    std::vector<std::wstring> ids;
    // DIGCF_PRESENT with the "PCI" enumerator limits the set to adapters present now.
    HDEVINFO devices = SetupDiGetClassDevsW(&kDisplayClass, L"PCI", nullptr, DIGCF_PRESENT);
    if (devices == INVALID_HANDLE_VALUE)
        return ids;
    SP_DEVINFO_DATA device = {};
    device.cbSize = sizeof device;
    wchar_t id[200]; // MAX_DEVICE_ID_LEN
    for (DWORD i = 0; SetupDiEnumDeviceInfo(devices, i, &device); ++i) {
        // An instance ID longer than the 200-character buffer makes the call fail, and that device
        // is left out.
        if (IsNvidiaDevice(devices, device) &&
            SetupDiGetDeviceInstanceIdW(devices, &device, id, 200, nullptr))
            ids.emplace_back(id);
    }
    SetupDiDestroyDeviceInfoList(devices);
    return ids;
}

// False with the system's error when the change was not made.
bool SetState(const std::wstring& id, DWORD state)
{
    HDEVINFO devices = SetupDiCreateDeviceInfoList(&kDisplayClass, nullptr);
    if (devices == INVALID_HANDLE_VALUE)
        return false;
    SP_DEVINFO_DATA device = {};
    device.cbSize = sizeof device;
    bool changed = false;
    // Only an NVIDIA adapter is ever switched, whatever the ID names.
    if (SetupDiOpenDeviceInfoW(devices, id.c_str(), nullptr, 0, &device) && IsNvidiaDevice(devices, device)) {
        SP_PROPCHANGE_PARAMS change = {};
        change.ClassInstallHeader.cbSize = sizeof change.ClassInstallHeader;
        change.ClassInstallHeader.InstallFunction = DIF_PROPERTYCHANGE;
        change.StateChange = state;
        // DICS_FLAG_GLOBAL makes the change for every hardware profile, so HwProfile stays 0.
        change.Scope = DICS_FLAG_GLOBAL;
        change.HwProfile = 0;
        // The parameters must be on the device before the class installer runs; the && skips the
        // installer after a failed set, leaving that error in place.
        changed = SetupDiSetClassInstallParamsW(devices, &device, &change.ClassInstallHeader, sizeof change) &&
                  SetupDiCallClassInstaller(DIF_PROPERTYCHANGE, devices, &device);
    }
    // Captured before destroying the list, whose call could overwrite it, and restored so
    // ChangeAdapters can test for ERROR_ACCESS_DENIED.
    const DWORD error = GetLastError();
    SetupDiDestroyDeviceInfoList(devices);
    SetLastError(error);
    return changed;
}
#endif

AdapterChange ChangeAdapters(const std::vector<std::wstring>& instanceIds, DWORD state)
{
    AdapterChange result;
    // A failure does not stop the loop: every remaining ID is still tried, and one access-denied
    // failure is enough to set rightsRefused.
    for (const std::wstring& id : instanceIds) {
        if (SetState(id, state))
            ++result.changed;
        else if (GetLastError() == ERROR_ACCESS_DENIED)
            result.rightsRefused = true;
    }
    return result;
}

} // namespace

std::vector<std::wstring> NvidiaAdapterIds() { return PresentIds(); }

AdapterChange DisableAdapters(const std::vector<std::wstring>& instanceIds)
{
    return ChangeAdapters(instanceIds, DICS_DISABLE);
}

AdapterChange EnableAdapters(const std::vector<std::wstring>& instanceIds)
{
    return ChangeAdapters(instanceIds, DICS_ENABLE);
}

} // namespace tessaro
