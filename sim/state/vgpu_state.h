// The virtual machine shared by every process of the simulation: the
// simulated driver DLLs, vgpuctl, the stand-in tools and tests.
//
// The machine is one plain-data `State` (machine_state.h) in a memory-mapped
// file guarded by a named cross-process mutex. The file is VGPU_STATE (a
// Windows path, e.g. Z:\tmp\t1.state) when that variable is set, else
// %ProgramData%\VirtualGpu\machine.state. A missing file, or one of another
// layout, is replaced by the `default` scenario. Scenario files are found in
// VGPU_SCENARIOS, else in "scenarios" beside the module (DLL or EXE) that
// links this library.
//
// Every function here takes the lock itself and holds it briefly; nothing
// throws. Keys are documented in sim/README.md.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "machine_state.h"

namespace vgpu {

// Holds the machine's lock for its lifetime and brings simulated time up to
// date. `ok()` is false when the machine could not be opened; then state()
// must not be used. Keep the hold short: other processes wait on it.
class MachineLock {
public:
    MachineLock();
    ~MachineLock();
    MachineLock(const MachineLock&) = delete;
    MachineLock& operator=(const MachineLock&) = delete;

    bool ok() const { return state_ != nullptr; }
    State& state() const { return *state_; }
    // The opaque blocks of the bus devices and the frame-rate SDK.
    void* i2cBlock(int gpu) const;
    void* fvsdkBlock() const;

private:
    State* state_ = nullptr;
};

// The state file in use (for messages).
std::wstring StatePath();

// Scenarios: the whole machine is replaced. `error` gets a readable reason.
bool LoadScenario(const std::string& name, std::string* error);
bool ReloadScenario(std::string* error);        // the current one again
std::vector<std::string> ScenarioNames();

// Keys (e.g. "gpu0.fan1.duty", "driver.present", "time.ms"). Values are text.
bool SetKey(const std::string& key, const std::string& value, std::string* error);
bool GetKey(const std::string& key, std::string* value);
// Every key as "key=value" lines, in a stable order.
std::string DumpKeys();

// Logs of driver set calls and I2C transfers, kept in the machine so that
// any process can read them. Mark starts a new window for Log*.
enum class LogKind { kCalls, kI2c };
void Mark();
std::vector<std::string> LogSinceMark(LogKind kind);
void LogCall(LogKind kind, const std::string& text);

// Time: running (readings move) or frozen (nothing moves unless told).
bool SetTimeRunning(bool running);
bool AdvanceTime(uint64_t ms);      // moves the frozen machine by ms
uint64_t NowMs();

// Readings of one GPU for the stand-ins (frame-rate SDK and others).
struct GpuReadings {
    uint32_t graphicsClockMHz, memoryClockMHz;
    double temperatureC;
    uint32_t usagePercent;          // graphics utilisation
    uint32_t coreVoltageMV;
    uint32_t fanCount;
    uint32_t fanDutyPercent[kMaxFans];  // by fan position (cooler ID - 1)
    uint32_t fanRpm[kMaxFans];
    double boardPowerW;
};
int GpuCount();                     // 0 when the machine cannot be opened
bool ReadGpu(int gpu, GpuReadings* out);

// The video BIOS of one GPU (for the nvflash stand-in). The ROM bytes are a
// pure function of these fields: the same card always gives the same image.
struct BiosInfo {
    std::string partNumber;         // empty: no "BIOS-P/N@" marker in the ROM
    std::string eeprom;             // flash-chip code, e.g. "EF,4014"
    uint32_t sizeBytes = 0;
};
bool ReadBios(int gpu, BiosInfo* info, std::vector<uint8_t>* rom);

} // namespace vgpu
