/*
 * Gives the GPU tests a virtual machine and helpers for it. A global test environment brings up
 * the machine once for the process, with its clock stopped. Set and Get read and write its keys
 * and mark the current test failed when a key is refused or missing. DescribeCard writes every key
 * one card needs: identity, memory, temperature, an optional VF curve and its fans. StartMachine
 * sets the GPU count, describes each card with the same options and only then builds the GPU
 * table, because InitializeNvAPI reads these keys.
 */
#include "virtual_card.h"

#include <gtest/gtest.h>

#include <windows.h>

#include "gpu_table.h"
#include "own_machine_win.h"
#include "sim/state/vgpu_state.h"

namespace {

// The machine starts from its reset state, frozen: the tests set what they read.
class FrozenOwnMachine : public testsupport::OwnMachine {
public:
    // The lambda hands the machine a way to drop the driver binding and GPU table.
    FrozenOwnMachine() : OwnMachine(L"gpu-test", Scenarios::kNone, [] { ShutdownNvAPI(); }) {}
    void SetUp() override {
        OwnMachine::SetUp();
        // Time is stopped after the base setup has run.
        vgpu::SetTimeRunning(false);
    }
};
// gtest takes ownership of the environment. Registering it in a namespace-scope initializer runs
// before main, so every test in the binary shares this machine.
const auto* const kMachine = ::testing::AddGlobalTestEnvironment(new FrozenOwnMachine);

} // namespace

void Set(const std::string& key, const std::string& value) {
    std::string error;
    // ASSERT inside a void helper returns only from Set. The calling test is marked failed but
    // keeps running after a refused key.
    ASSERT_TRUE(vgpu::SetKey(key, value, &error)) << key << "=" << value << ": " << error;
}

void Set(const std::string& key, long long value) { Set(key, std::to_string(value)); }

std::string Get(const std::string& key) {
    std::string value;
    // A missing key fails the test and returns an empty string, on which GetInt's std::stoll then
    // throws.
    EXPECT_TRUE(vgpu::GetKey(key, &value)) << key;
    return value;
}

long long GetInt(const std::string& key) { return std::stoll(Get(key)); }

void MarkLogs() { vgpu::Mark(); }
std::vector<std::string> CallLog() { return vgpu::LogSinceMark(vgpu::LogKind::kCalls); }
std::vector<std::string> I2cLog() { return vgpu::LogSinceMark(vgpu::LogKind::kI2c); }

void DescribeCard(int gpu, const CardOptions& o) {
    const std::string g = "gpu" + std::to_string(gpu) + ".";
    Set(g + "name", "Virtual GeForce " + std::to_string(gpu));
    // The device string is built by appending, so it differs per card: card 0 gets "0x2684"
    // followed by "10DE".
    Set(g + "pci.device", "0x2684" + std::to_string(10 + gpu) + "DE");
    Set(g + "vbios.revision", "0x95021F00");
    Set(g + "vbios.oem", "0x12A7");
    Set(g + "bus.type", 3);
    Set(g + "bus.lanes", 16);
    Set(g + "memory.kb", 8388608);
    Set(g + "memory.type", 14);
    Set(g + "temp", "61.0");
    Set(g + "temp.min", 0);
    Set(g + "temp.max", 127);
    Set(g + "clocks.generation", o.clocks);
    // Graphics takes points 0 through 126 and memory the single point 127. Other clock generations
    // get no VF keys.
    if (o.clocks == "vf") {
        Set(g + "vf.graphics.present", 1);
        Set(g + "vf.graphics.domain", 0);
        Set(g + "vf.graphics.offset_min_khz", -1000000);
        Set(g + "vf.graphics.offset_max_khz", 1000000);
        Set(g + "vf.graphics.first", 0);
        Set(g + "vf.graphics.last", 126);
        Set(g + "vf.memory.present", 1);
        Set(g + "vf.memory.domain", 4);
        Set(g + "vf.memory.offset_min_khz", -1000000);
        Set(g + "vf.memory.offset_max_khz", 3000000);
        Set(g + "vf.memory.first", 127);
        Set(g + "vf.memory.last", 127);
        Set(g + "vf.fill", "0 126 700000 1100000 900000 2100000");
        Set(g + "vf.fill", "127 127 1350000 1350000 10501000 10501000");
    }
    Set(g + "fans.interface", o.fanInterface);
    Set(g + "fans.count", o.fans);
    // Fans are numbered from 1. Fan f gets rpm_min 1000·f and rpm_max 3000 + 100·f, so fan 2 spans
    // 2000 to 3200 and each fan reads differently.
    for (int f = 1; f <= o.fans; ++f) {
        const std::string p = g + "fan" + std::to_string(f) + ".";
        Set(p + "cooler", f);
        Set(p + "min_duty", 30);
        Set(p + "max_duty", 100);
        Set(p + "default_min_duty", 30);
        Set(p + "default_max_duty", 100);
        Set(p + "rpm_min", 1000 * f);
        Set(p + "rpm_max", 3000 + 100 * f);
        Set(p + "rpm_limits", 1);
        Set(p + "policy", 1);
        Set(p + "arbiter", 1);
        Set(p + "manual", 0);
        Set(p + "fanstop", 0);
    }
}

// Every card gets the same options. The return value is InitializeNvAPI's GPU count, which is 0
// when gpus is 0.
unsigned StartMachine(int gpus, const CardOptions& options) {
    Set("gpus", gpus);
    for (int g = 0; g < gpus; ++g)
        DescribeCard(g, options);
    return InitializeNvAPI();
}
