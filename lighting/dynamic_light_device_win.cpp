/*
 * Finds the dynamic-lighting bridge through SetupAPI and reads its frames. Every present interface
 * of the class is enumerated, its path opened and asked for a feature report, and a handle is kept
 * only when LampsForFeatureReport gives a non-zero lamp count. The kept handle and lamp count are
 * the state that Lamps and ReadFrame then use, and ReadFrame does one ReadFile per frame on that
 * handle. OpenDynamicLightDevice closes any earlier handle first, so calling it again rescans from
 * nothing.
 */
#include "dynamic_light_device_win.h"

#include <windows.h>

#include <winioctl.h>
#include <hidclass.h>
#include <setupapi.h>

#include <algorithm>
#include <string>
#include <vector>

namespace lighting {

namespace {

// {59819B74-F102-469A-9009-3CAF35FD4686}
const GUID kBridgeInterfaceClass = {0x59819B74, 0xF102, 0x469A, {0x90, 0x09, 0x3C, 0xAF, 0x35, 0xFD, 0x46, 0x86}};
// Upper bound on the interface indices tried, so enumeration ends even when the set keeps
// answering.
constexpr int kMaxHandles = 128;

// Owns a device information set.
class DeviceInfoSet {
public:
    explicit DeviceInfoSet(HDEVINFO set) : set_(set) {}
    // Destroys the list on scope exit, so every return path of OpenDynamicLightDevice frees it.
    ~DeviceInfoSet()
    {
        if (set_ != INVALID_HANDLE_VALUE)
            SetupDiDestroyDeviceInfoList(set_);
    }
    // Copying is deleted so two owners can never destroy the same list.
    DeviceInfoSet(const DeviceInfoSet&) = delete;
    DeviceInfoSet& operator=(const DeviceInfoSet&) = delete;
    HDEVINFO get() const { return set_; }
    bool ok() const { return set_ != INVALID_HANDLE_VALUE; }

private:
    HDEVINFO set_;
};

// The path of one interface of the set, or an empty string.
std::wstring InterfacePath(HDEVINFO set, SP_DEVICE_INTERFACE_DATA& iface)
{
    DWORD needed = 0;
    // The first call has no buffer and only reports the needed size through needed; its failure is
    // expected and ignored.
    SetupDiGetDeviceInterfaceDetailW(set, &iface, nullptr, 0, &needed, nullptr);
    // A size below the fixed header means the size query failed; the check also keeps the cbSize
    // write below inside the buffer.
    if (needed < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W))
        return std::wstring();
    std::vector<unsigned char> buffer(needed);
    auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(buffer.data());
    // cbSize must be the size of the fixed structure, not of the whole buffer.
    detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
    if (!SetupDiGetDeviceInterfaceDetailW(set, &iface, detail, needed, nullptr, nullptr))
        return std::wstring();
    // DevicePath lies inside buffer, so it is copied into the returned string before buffer is
    // freed.
    return detail->DevicePath;
}

} // namespace

bool DynamicLightDevice::OpenDynamicLightDevice()
{
    // Closing first means a scan that finds nothing leaves the object closed, not holding an older
    // handle.
    CloseDynamicLightDevice();
    DeviceInfoSet set(SetupDiGetClassDevsW(&kBridgeInterfaceClass, nullptr, nullptr,
                                           DIGCF_PRESENT | DIGCF_DEVICEINTERFACE));
    if (!set.ok())
        return false;
    SP_DEVICE_INTERFACE_DATA iface = {};
    iface.cbSize = sizeof iface;
    // Stops at the first index with no interface or at kMaxHandles, whichever comes first.
    for (DWORD i = 0; i < DWORD(kMaxHandles) &&
                      SetupDiEnumDeviceInterfaces(set.get(), nullptr, &kBridgeInterfaceClass, i, &iface);
         ++i) {
        const std::wstring path = InterfacePath(set.get(), iface);
        if (path.empty())
            continue;
        // No overlapped flag is given, so ReadFile on this handle waits until it completes.
        HANDLE h = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               nullptr, OPEN_EXISTING, 0, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            continue;
        unsigned char report[2] = {0, 0};
        DWORD got = 0;
        // A failed feature request counts as 0 lamps, the same as an unknown report, so the handle
        // is closed.
        const int lamps = DeviceIoControl(h, IOCTL_HID_GET_FEATURE, nullptr, 0, report, sizeof report, &got, nullptr)
                              ? LampsForFeatureReport(report)
                              : 0;
        if (lamps == 0) {
            CloseHandle(h);
            continue;
        }
        // The last device that answers is the one used.
        if (handle_)
            CloseHandle(static_cast<HANDLE>(handle_));
        handle_ = h;
        lamps_ = lamps;
    }
    // True when at least one interface answered with a known lamp count.
    return handle_ != nullptr;
}

void DynamicLightDevice::CloseDynamicLightDevice()
{
    if (handle_)
        CloseHandle(static_cast<HANDLE>(handle_));
    // After closing, Lamps reports 0 and ReadFrame returns -1 until the next successful open.
    handle_ = nullptr;
    lamps_ = 0;
}

long DynamicLightDevice::ReadFrame(unsigned char* buffer, size_t length)
{
    if (!handle_)
        return -1;
    DWORD got = 0;
    // Bytes delivered may be fewer than length; ConvertLightFrame leaves the undelivered lamps
    // black.
    if (!ReadFile(static_cast<HANDLE>(handle_), buffer, DWORD(length), &got, nullptr))
        return -1;
    return long(got);
}

} // namespace lighting
