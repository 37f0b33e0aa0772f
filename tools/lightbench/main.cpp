// Prints, per lighting mode, the I2C transfers and bytes that the 200 ms
// lighting tick sends on the virtual card, and the same for the 100 ms
// dynamic-lighting bridge. The modes the controller runs itself must send
// nothing per tick; GPU Temperature and Rainbow only their colour registers.
//
// Runs on a machine of its own (a temporary state file); the virtual card's
// nvapi64.dll is copied from ..\sim beside this program into the system
// directory when it is not there yet.
#include "controller.h"
#include "gpu_value_store.h"
#include "led_settings.h"
#include "lighting_modes.h"
#include "nv_lighting_hardware_win.h"

#include "gpu_table.h"
#include "sim/state/vgpu_state.h"

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>

using namespace lighting;

namespace {

// Counts what goes over the bus.
class CountingHardware : public NvLightingHardware {
public:
    // Running totals over both directions; wmain zeroes them after each untimed start-up apply, so
    // only the measured ticks are counted.
    long transfers = 0;
    long bytes = 0;   // register address byte + data bytes
    bool I2CRead(int gpu, uint8_t device, uint8_t reg, uint8_t* data, uint8_t length) override
    {
        ++transfers;
        // A 3-byte read therefore counts as 4 bytes; a transfer is counted before the real call,
        // so failed transfers count too.
        bytes += 1 + length;
        return NvLightingHardware::I2CRead(gpu, device, reg, data, length);
    }
    bool I2CWrite(int gpu, uint8_t device, uint8_t reg, const uint8_t* data, uint8_t length) override
    {
        ++transfers;
        bytes += 1 + length;
        return NvLightingHardware::I2CWrite(gpu, device, reg, data, length);
    }
};

// Frame source that always fills the whole requested length with the pattern i * 7, wrapping at
// 256, and reports every byte as read, so each bridge tick gets a full frame.
class FullFrames : public LightFrameSource {
public:
    // 36 lamps, the figure the bridge line prints.
    int Lamps() const override { return 36; }
    long ReadFrame(uint8_t* buffer, size_t length) override
    {
        for (size_t i = 0; i < length; ++i)
            buffer[i] = uint8_t(i * 7);
        return long(length);
    }
};

// Prints the failing key, value and error text to stderr, so BuildMachine can chain calls and stop
// at the first false.
bool SetKey(const std::string& key, const std::string& value)
{
    std::string error;
    if (vgpu::SetKey(key, value, &error))
        return true;
    std::fprintf(stderr, "lightbench: %s=%s: %s\n", key.c_str(), value.c_str(), error.c_str());
    return false;
}

// Copies only when nvapi64.dll is missing from the system directory; any file already there is
// kept, and CopyFileW with TRUE never overwrites.
bool InstallDriver()
{
    wchar_t self[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
    // n == MAX_PATH means the path was cut short, so it cannot be used.
    if (n == 0 || n >= MAX_PATH)
        return false;
    std::wstring dir(self);
    // Keeps the trailing backslash, so "..\sim\nvapi64.dll" is resolved from this program's
    // directory.
    dir.resize(dir.find_last_of(L'\\') + 1);
    wchar_t system[MAX_PATH];
    GetSystemDirectoryW(system, MAX_PATH);
    const std::wstring target = std::wstring(system) + L"\\nvapi64.dll";
    if (GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES)
        return true;
    return CopyFileW((dir + L"..\\sim\\nvapi64.dll").c_str(), target.c_str(), TRUE) != 0;
}

// Every GPU gets the same PCI IDs, 65.0 temperature and LED settings, so each mode is measured on
// identical cards.
bool BuildMachine(int gpus)
{
    if (!SetKey("gpus", std::to_string(gpus)))
        return false;
    for (int g = 0; g < gpus; ++g) {
        const std::string p = "gpu" + std::to_string(g) + ".";
        if (!SetKey(p + "pci.device", "0x268410DE") || !SetKey(p + "pci.subsystem", "0xF2961569") ||
            !SetKey(p + "temp", "65.0") || !SetKey(p + "zones.present", "1") || !SetKey(p + "zones.count", "0") ||
            !SetKey(p + "led.kind", "current") || !SetKey(p + "led.model", "250") ||
            !SetKey(p + "led.variant", "6"))
            return false;
    }
    return true;
}

// Modes 8 and 15 have no entry and are not measured; the table's last entry, mode 16, is the mode
// the bridge run below relies on.
const struct {
    int mode;
    const char* name;
} kModes[] = {
    {0, "GPU Temperature"}, {1, "Still"},       {2, "Rainbow"},     {3, "By NVIDIA Control"},
    {4, "Breath"},          {5, "Cycle"},       {6, "Strobe"},      {7, "ARGB Sync"},
    {9, "Off"},             {10, "Color Blocking"}, {11, "Twinkle"}, {12, "Wave"},
    {13, "WingSpread"},     {14, "Dual Color"}, {16, "Dynamic Light"},
};

} // namespace

int wmain()
{
    constexpr int kGpus = 2;
    constexpr int kTicks = 300;   // one minute of ticks; a multiple of 3 (sync polls)
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // Adding the process id gives each run its own state file; it is deleted on every exit after
    // the virtual card is started.
    const std::wstring state = std::wstring(temp) + L"lightbench-" + std::to_wstring(GetCurrentProcessId()) + L".state";
    SetEnvironmentVariableW(L"VGPU_STATE", state.c_str());
    SetEnvironmentVariableW(L"VGPU_SCENARIOS", (state + L".none").c_str());
    if (!InstallDriver()) {
        std::fprintf(stderr, "lightbench: nvapi64.dll of the virtual card is not installed\n");
        return 1;
    }
    vgpu::SetTimeRunning(false);
    // The virtual card must report exactly kGpus GPUs; anything else is treated as a failed start.
    if (!BuildMachine(kGpus) || InitializeNvAPI() != kGpus) {
        std::fprintf(stderr, "lightbench: the virtual card did not start\n");
        DeleteFileW(state.c_str());
        return 1;
    }

    CountingHardware hw;
    Controller controller(hw);
    controller.RefreshTable();
    MemoryGpuValueStore store;
    // The int callback does nothing here, so only the bus traffic is measured.
    LightingModes modes(controller, store, [](int) {});

    std::printf("Lighting tick (every 200 ms) on %d GPUs with code %d, %d ticks per mode\n", kGpus,
                controller.Code(0), kTicks);
    std::printf("%-18s %14s %12s %14s %12s %14s\n", "mode", "transfers/tick", "bytes/tick", "transfers/s",
                "bytes/s", "us/tick (vcard)");
    for (const auto& m : kModes) {
        for (int g = 0; g < kGpus; ++g)
            store.WriteGpuInt(g, KeyInfo(kLedMode).name, m.mode);
        modes.ApplyAllGpus(true);   // the start-up apply, not counted
        hw.transfers = hw.bytes = 0;
        const auto start = std::chrono::steady_clock::now();
        for (int t = 0; t < kTicks; ++t)
            modes.ApplyAllGpus(false);
        const double us =
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / kTicks;
        // The per-second columns multiply by 5 because a 200 ms tick runs five times a second; the
        // bridge line multiplies by 10 for its 100 ms tick.
        const double perTick = double(hw.transfers) / kTicks, bytesPerTick = double(hw.bytes) / kTicks;
        std::printf("%-18s %14.2f %12.2f %14.1f %12.1f %14.1f\n", m.name, perTick, bytesPerTick, perTick * 5,
                    bytesPerTick * 5, us);
    }
    // One read every third tick gives 1/3 transfer and, counting the register byte, 2/3 byte per
    // tick; kTicks being a multiple of 3 keeps these figures exact.
    std::printf("(the sync status read of every third tick is included: 0.33 transfers, 0.67 bytes per tick)\n\n");

    // The dynamic-lighting bridge: one 36-lamp frame per 100 ms, to every GPU in mode 16.
    FullFrames frames;
    // No mode is written here: the store still holds mode 16 for every GPU from the last kModes
    // row.
    hw.transfers = hw.bytes = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int t = 0; t < kTicks; ++t)
        modes.DynamicLightTick(frames);
    const double us =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / kTicks;
    std::printf("Dynamic-lighting bridge (every 100 ms), 36 lamps, %d GPUs in mode 16\n", kGpus);
    std::printf("%14.2f transfers/tick %10.2f bytes/tick %10.1f transfers/s %10.1f bytes/s %10.1f us/tick\n",
                double(hw.transfers) / kTicks, double(hw.bytes) / kTicks, double(hw.transfers) / kTicks * 10,
                double(hw.bytes) / kTicks * 10, us);

    // The NvAPI session is shut down before its state file is removed.
    ShutdownNvAPI();
    DeleteFileW(state.c_str());
    return 0;
}
