// Prints the time of a full lighting firmware update of each image on the
// virtual card, the loader answering at once, split by stage: the enter
// loop, erase, program (head block and image), verify (body and head
// bytes), checksum and leave. Beside each stage: the waits the sequence asks
// for, and the I2C transfers it makes.
//
// Runs on a machine of its own (a temporary state file); the virtual card's
// nvapi64.dll is copied from ..\sim beside this program into the system
// directory when it is not there yet.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "flash_sequence.h"
#include "gpu_table.h"
#include "nv_loader_bus_win.h"
#include "sim/state/vgpu_state.h"

using namespace halvex;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kStages = 6;
const char* const kStageNames[kStages] = {"enter loop", "erase", "program", "verify", "checksum", "leave"};

struct StageFigures {
    double wallMs = 0;
    long waitMs = 0;
    long transfers = 0;
};

// The bus of GPU 0, counting waits and transfers for the stage that runs.
class CountingBus : public NvLoaderBus {
public:
    CountingBus() : NvLoaderBus(0) {}
    StageFigures* stage = nullptr;
    bool WriteRegister(uint8_t device, uint8_t reg, const uint8_t* data, uint8_t length) override
    {
        ++stage->transfers;
        return NvLoaderBus::WriteRegister(device, reg, data, length);
    }
    bool Write(uint8_t device, const uint8_t* data, uint8_t length) override
    {
        ++stage->transfers;
        return NvLoaderBus::Write(device, data, length);
    }
    bool Read(uint8_t device, uint8_t* data, uint8_t length) override
    {
        ++stage->transfers;
        return NvLoaderBus::Read(device, data, length);
    }
    void Pause(int milliseconds) override
    {
        stage->waitMs += milliseconds;
        NvLoaderBus::Pause(milliseconds);
    }
};

// Status 0-5 open the stages; the wall clock is split where they change.
class StageClock : public FlashReport {
public:
    StageClock(CountingBus& bus, StageFigures* figures) : bus_(bus), figures_(figures) { Open(0); }
    void Progress(int) override {}
    void Status(int status) override
    {
        if (status >= 0 && status < kStages && status != current_) Open(status);
    }
    void JobDone() override {}
    void Close() { figures_[current_].wallMs += Elapsed(); }

private:
    double Elapsed() const { return std::chrono::duration<double, std::milli>(Clock::now() - since_).count(); }
    void Open(int stage)
    {
        if (current_ >= 0) figures_[current_].wallMs += Elapsed();
        current_ = stage;
        since_ = Clock::now();
        bus_.stage = &figures_[stage];
    }
    CountingBus& bus_;
    StageFigures* figures_;
    int current_ = -1;
    Clock::time_point since_;
};

bool SetKey(const std::string& key, const std::string& value)
{
    std::string error;
    if (vgpu::SetKey(key, value, &error)) return true;
    std::fprintf(stderr, "flashbench: %s=%s: %s\n", key.c_str(), value.c_str(), error.c_str());
    return false;
}

bool InstallDriver()
{
    wchar_t system[MAX_PATH];
    GetSystemDirectoryW(system, MAX_PATH);
    const std::wstring target = std::wstring(system) + L"\\nvapi64.dll";
    if (GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
    wchar_t self[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring folder(self, length);
    folder = folder.substr(0, folder.find_last_of(L"\\/"));
    folder = folder.substr(0, folder.find_last_of(L"\\/"));
    return CopyFileW((folder + L"\\sim\\nvapi64.dll").c_str(), target.c_str(), TRUE) != FALSE;
}

// A current controller of this model on GPU 0, freshly powered.
bool Card(int model)
{
    return SetKey("gpus", "1") && SetKey("gpu0.zones.present", "1") && SetKey("gpu0.led.kind", "current") &&
           SetKey("gpu0.led.model", std::to_string(model)) && SetKey("gpu0.led.variant", "1");
}

bool Measure(int imageNumber, int model)
{
    const FirmwareImage* image = FirmwareImageNumber(imageNumber);
    if (!Card(model) || !InitializeNvAPI()) return false;
    StageFigures figures[kStages];
    CountingBus bus;
    StageClock clock(bus, figures);
    FlashPlan plan;
    plan.image = image;
    const auto started = Clock::now();
    const int result = RunFlashSequence(bus, clock, plan);
    clock.Close();
    const double totalMs = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
    std::string version;
    vgpu::GetKey("gpu0.led.code", &version);

    std::printf("\nimage %d (%u bytes at 0x%04X, version %d): %s, %.2f s, controller now %s\n", image->number,
                image->length, image->flashStart, image->version, result == kStatusNoChange ? "success" : "FAILED",
                totalMs / 1000, version.c_str());
    std::printf("  %-10s %10s %7s %12s %10s\n", "stage", "time ms", "share", "waits ms", "transfers");
    long waits = 0, transfers = 0;
    for (int s = 0; s < kStages; ++s) {
        std::printf("  %-10s %10.0f %6.1f%% %12ld %10ld\n", kStageNames[s], figures[s].wallMs,
                    100.0 * figures[s].wallMs / totalMs, figures[s].waitMs, figures[s].transfers);
        waits += figures[s].waitMs;
        transfers += figures[s].transfers;
    }
    std::printf("  %-10s %10.0f %6.1f%% %12ld %10ld\n", "total", totalMs, 100.0, waits, transfers);
    ShutdownNvAPI();
    return result == kStatusNoChange;
}

} // namespace

int wmain()
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring state = std::wstring(temp) + L"flashbench-" + std::to_wstring(GetCurrentProcessId()) + L".state";
    SetEnvironmentVariableW(L"VGPU_STATE", state.c_str());
    SetEnvironmentVariableW(L"VGPU_SCENARIOS", (state + L".none").c_str());
    if (!InstallDriver()) {
        std::fprintf(stderr, "flashbench: no virtual card (nvapi64.dll) to install\n");
        return 1;
    }
    std::printf("Full lighting firmware update on the virtual card (loader answering at once;\n"
                "the shipped waits: 250 ms after each enter byte, 2 + 100 + 10 ms per command,\n"
                "100 ms per data block)\n");
    const bool ok = Measure(1, 170) && Measure(2, 240);
    DeleteFileW(state.c_str());
    return ok ? 0 : 1;
}
