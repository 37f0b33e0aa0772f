// Test support: a machine of the virtual card that belongs to this test
// process alone, so test programs can run in parallel.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace testsupport {

// The build's output folder (SUITE_OUT) as a Windows path.
std::wstring OutputFolder();

// Puts one of the virtual card's DLLs (e.g. L"nvapi64.dll") into the system
// directory, where the programs load it from. Other test processes may have
// it loaded: a complete copy is renamed over the old file, and only when the
// built one differs.
bool InstallVirtualDll(const wchar_t* name);

// Installs the driver DLLs, then points VGPU_STATE at a state file of this
// process's own, with either the build's scenarios or none (the machine then
// starts from its reset state and the tests set what they read). `cleanUp`
// runs before the file is removed (e.g. to unload the driver).
class OwnMachine : public ::testing::Environment {
public:
    enum class Scenarios { kNone, kBuild };

    OwnMachine(std::wstring tag, Scenarios scenarios, std::function<void()> cleanUp = {});
    void SetUp() override;
    void TearDown() override;

private:
    std::wstring tag_;
    Scenarios scenarios_;
    std::function<void()> cleanUp_;
    std::wstring path_;
};

} // namespace testsupport
