// A private virtual machine per test process and nvapi64.dll loaded from the
// build by full path. Records are built and read by byte offset here, with no
// record definitions shared with the code under test.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "vgpu_state.h"

namespace simtest {

// SUITE_OUT as a Windows path (Wine maps the Unix root to Z:).
inline std::wstring SuiteOutWindows()
{
    char buffer[1024];
    DWORD n = GetEnvironmentVariableA("SUITE_OUT", buffer, sizeof buffer);
    std::string out = n && n < sizeof buffer ? std::string(buffer, n) : std::string("build");
    std::wstring w(out.begin(), out.end());
    if (!w.empty() && w[0] == L'/') w = L"Z:" + w;
    for (wchar_t& c : w)
        if (c == L'/') c = L'\\';
    return w;
}

// Gives this process its own machine: must run before the machine is first
// opened (the state library and the DLL both open it lazily).
inline void UsePrivateMachine()
{
    static bool done = false;
    if (done) return;
    done = true;
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::wstring state = std::wstring(temp) + L"vgpu-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                         std::to_wstring(GetTickCount64()) + L".state";
    SetEnvironmentVariableW(L"VGPU_STATE", state.c_str());
    // The machine is unmapped by the time exit handlers registered before it run.
    static std::wstring path;
    path = state;
    atexit([] { DeleteFileW(path.c_str()); });
    SetEnvironmentVariableW(L"VGPU_SCENARIOS", (SuiteOutWindows() + L"\\sim\\scenarios").c_str());
}

inline std::wstring DllPath() { return SuiteOutWindows() + L"\\sim\\nvapi64.dll"; }

inline uint32_t Rd32(const uint8_t* r, size_t at)
{
    uint32_t v;
    std::memcpy(&v, r + at, 4);
    return v;
}
inline int32_t RdS32(const uint8_t* r, size_t at) { return int32_t(Rd32(r, at)); }
inline void Wr32(uint8_t* r, size_t at, uint32_t v) { std::memcpy(r + at, &v, 4); }
inline void Wr64(uint8_t* r, size_t at, uint64_t v) { std::memcpy(r + at, &v, 8); }

// A zero-filled record with its version word.
inline std::vector<uint8_t> Record(uint32_t size, uint32_t version)
{
    std::vector<uint8_t> r(size, 0);
    Wr32(r.data(), 0, size | version << 16);
    return r;
}

using QueryFn = void* (*)(uint32_t);
using VoidFn = int32_t (*)();
using RecordFn = int32_t (*)(void*, void*);
using ValueFn = int32_t (*)(void*, uint32_t*);
using ArgRecordFn = int32_t (*)(void*, uint32_t, void*);
using EnumFn = int32_t (*)(void**, uint32_t*);

class DriverTest : public ::testing::Test {
protected:
    // Loads `scenario` into this process's machine, then the DLL.
    void Start(const char* scenario = "default")
    {
        UsePrivateMachine();
        std::string error;
        ASSERT_TRUE(vgpu::LoadScenario(scenario, &error)) << error;
        Load();
    }

    void Load()
    {
        gpus_.clear();
        if (!dll_) dll_ = LoadLibraryW(DllPath().c_str());
        ASSERT_NE(dll_, nullptr) << "cannot load nvapi64.dll from the build";
        query_ = reinterpret_cast<QueryFn>(reinterpret_cast<void*>(GetProcAddress(dll_, "nvapi_QueryInterface")));
        ASSERT_NE(query_, nullptr);
        ASSERT_EQ(Fn<VoidFn>(0x0150E828)(), 0) << "NvAPI_Initialize";
        void* handles[64] = {};
        uint32_t count = 0;
        if (Fn<EnumFn>(0xE5AC921F)(handles, &count) == 0) gpus_.assign(handles, handles + count);
        count = 0;
        if (Fn<EnumFn>(0xD9930B07)(handles, &count) == 0) gpus_.insert(gpus_.end(), handles, handles + count);
    }

    void TearDown() override
    {
        if (dll_) {
            if (query_) Fn<VoidFn>(0xD22BDD7E)();
            FreeLibrary(dll_);
        }
    }

    template <typename F>
    F Fn(uint32_t id)
    {
        void* p = query_ ? query_(id) : nullptr;
        EXPECT_NE(p, nullptr) << std::hex << "interface " << id;
        return reinterpret_cast<F>(p);
    }

    int32_t Call(uint32_t id, std::vector<uint8_t>& record, int gpu = 0)
    {
        return Fn<RecordFn>(id)(gpus_.at(size_t(gpu)), record.data());
    }

    uint32_t Value(uint32_t id, int gpu = 0)
    {
        uint32_t v = 0xDEADBEEF;
        EXPECT_EQ(Fn<ValueFn>(id)(gpus_.at(size_t(gpu)), &v), 0) << std::hex << id;
        return v;
    }

    static void Set(const std::string& key, const std::string& value)
    {
        std::string error;
        ASSERT_TRUE(vgpu::SetKey(key, value, &error)) << error;
    }

    static std::string Get(const std::string& key)
    {
        std::string v;
        EXPECT_TRUE(vgpu::GetKey(key, &v)) << key;
        return v;
    }

    static std::vector<std::string> Calls() { return vgpu::LogSinceMark(vgpu::LogKind::kCalls); }

    HMODULE dll_ = nullptr;
    QueryFn query_ = nullptr;
    std::vector<void*> gpus_;
};

} // namespace simtest
