// Several processes on one machine at once: the test itself, two helper
// processes hammering the I2C bus through the DLL and vgpuctl children
// changing and listing keys. The cross-process lock must lose no update.
#include "driver_fixture.h"

namespace simtest {
namespace {

// Runs two sim_hammer.exe processes, each making perProcess I2C transfers through the DLL, and
// eight vgpuctl.exe children that set the load or dump the keys, while this process makes the same
// number of I2C reads itself. Finish waits for each child and returns its exit code. At the end,
// the shared transfer counter and the I2C log since the mark must both count exactly three
// processes' worth of transfers.
std::wstring OwnFolder()
{
    wchar_t path[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring p(path, n);
    return p.substr(0, p.find_last_of(L"\\/"));
}

HANDLE Spawn(const std::wstring& commandLine)
{
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    std::wstring line = commandLine;
    // CreateProcessW may write into the command line, so a mutable copy is passed; on failure
    // nullptr comes back, which the test asserts against.
    if (!CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return nullptr;
    CloseHandle(pi.hThread);
    return pi.hProcess;
}

DWORD Finish(HANDLE process)
{
    // 99 stands for a child that did not exit within 60 s, so a hang fails the exit-code checks.
    DWORD code = 99;
    if (WaitForSingleObject(process, 60000) == WAIT_OBJECT_0) GetExitCodeProcess(process, &code);
    CloseHandle(process);
    return code;
}

class Concurrency : public DriverTest {};

TEST_F(Concurrency, TransfersFromThreeProcessesAllCount)
{
    Start();
    const int perProcess = 150;
    std::wstring hammer = L"\"" + OwnFolder() + L"\\sim_hammer.exe\" \"" + DllPath() + L"\" " +
                          std::to_wstring(perProcess);
    std::wstring ctl = L"\"" + SuiteOutWindows() + L"\\sim\\vgpuctl.exe\" ";
    // Marked before any child starts, so the I2C log count covers exactly these transfers.
    vgpu::Mark();
    HANDLE helpers[2] = {Spawn(hammer), Spawn(hammer)};
    ASSERT_NE(helpers[0], nullptr);
    ASSERT_NE(helpers[1], nullptr);
    std::vector<HANDLE> controls;
    for (int i = 0; i < 4; ++i) {
        // Four pairs, setting gpu0.load to 0, 10, 20 and 30 and dumping the keys, racing the
        // transfers.
        controls.push_back(Spawn(ctl + L"set gpu0.load " + std::to_wstring(10 * i)));
        controls.push_back(Spawn(ctl + L"dump"));
    }
    // Meanwhile this process carries its own transfers.
    using I2cFn = int32_t (*)(void*, void*, uint32_t*);
    auto read = Fn<I2cFn>(0x4D7B0709);
    int failures = 0;
    for (int i = 0; i < perProcess; ++i) {
        auto r = Record(0x40, 3);
        uint32_t reg = 0xF0, flag = 1;
        uint8_t data[16];
        r[9] = 0x92;
        // The record points at reg and at data on this stack, so both must stay alive until the
        // call returns.
        Wr64(r.data(), 16, reinterpret_cast<uintptr_t>(&reg));
        Wr32(r.data(), 24, 1);
        Wr64(r.data(), 32, reinterpret_cast<uintptr_t>(data));
        Wr32(r.data(), 40, 16);
        r[52] = 1;
        Wr32(r.data(), 56, 1);
        if (read(gpus_[0], r.data(), &flag) != 0) ++failures;
    }
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(Finish(helpers[0]), 0u);
    EXPECT_EQ(Finish(helpers[1]), 0u);
    for (HANDLE c : controls) EXPECT_EQ(Finish(c), 0u);
    // 3 × 150 = 450: two helpers and this process, with perProcess transfers each.
    EXPECT_EQ(Get("gpu0.i2c.transfers"), std::to_string(3 * perProcess));
    EXPECT_EQ(vgpu::LogSinceMark(vgpu::LogKind::kI2c).size(), size_t(3 * perProcess));
}

} // namespace
} // namespace simtest
