/*
 * Points a test process at simulated card libraries. SetUp copies each of two DLLs built under
 * SUITE_OUT\sim into the system directory, then sets VGPU_STATE to a fresh state-file path. It
 * sets VGPU_SCENARIOS to the build's scenarios folder for kBuild, and otherwise to a path beside
 * the state file that nothing here creates. A failed copy ends SetUp through its assertion before
 * either variable is set. TearDown runs the optional cleanUp callback and then deletes the state
 * file.
 */
#include "own_machine_win.h"

#include <windows.h>

#include <cstdlib>
#include <initializer_list>

namespace testsupport {

namespace {

// Counts two files as the same when both exist and match in size and last-write time; their
// contents are never compared.
bool SameFile(const std::wstring& a, const std::wstring& b)
{
    WIN32_FILE_ATTRIBUTE_DATA x, y;
    return GetFileAttributesExW(a.c_str(), GetFileExInfoStandard, &x) &&
           GetFileAttributesExW(b.c_str(), GetFileExInfoStandard, &y) &&
           x.nFileSizeLow == y.nFileSizeLow && x.nFileSizeHigh == y.nFileSizeHigh &&
           CompareFileTime(&x.ftLastWriteTime, &y.ftLastWriteTime) == 0;
}

} // namespace

std::wstring OutputFolder()
{
    // With SUITE_OUT unset the result is just "Z:"; otherwise "/b/out" becomes "Z:\b\out", with
    // each byte widened one to one.
    const char* out = std::getenv("SUITE_OUT");
    std::wstring folder = L"Z:";
    for (const char* c = out ? out : ""; *c; ++c)
        folder.push_back(*c == '/' ? L'\\' : static_cast<wchar_t>(*c));
    return folder;
}

bool InstallVirtualDll(const wchar_t* name)
{
    const std::wstring source = OutputFolder() + L"\\sim\\" + name;
    wchar_t system[MAX_PATH];
    if (GetSystemDirectoryW(system, MAX_PATH) == 0)
        return false;
    const std::wstring target = std::wstring(system) + L"\\" + name;
    if (SameFile(source, target))
        return true;
    // The copy goes to a name unique to this process and is then renamed over the target, so the
    // target never holds a partial copy.
    const std::wstring staged = target + L"." + std::to_wstring(GetCurrentProcessId()) + L".new";
    if (!CopyFileW(source.c_str(), staged.c_str(), FALSE))
        return false;
    if (!MoveFileExW(staged.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        DeleteFileW(staged.c_str());
        // Another process renamed its copy in first.
        return GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES;
    }
    return true;
}

OwnMachine::OwnMachine(std::wstring tag, Scenarios scenarios, std::function<void()> cleanUp)
    : tag_(std::move(tag)), scenarios_(scenarios), cleanUp_(std::move(cleanUp))
{
}

void OwnMachine::SetUp()
{
    for (const wchar_t* dll : {L"nvapi64.dll", L"FvSDK_x64.dll"})
        ASSERT_TRUE(InstallVirtualDll(dll)) << "no virtual card built under SUITE_OUT";
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // The process id and tick count keep the state files of separate processes and runs apart.
    path_ = std::wstring(temp) + tag_ + L"-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
            std::to_wstring(GetTickCount64()) + L".state";
    SetEnvironmentVariableW(L"VGPU_STATE", path_.c_str());
    const std::wstring scenarios = scenarios_ == Scenarios::kBuild
                                       ? OutputFolder() + L"\\sim\\scenarios"
                                       : path_ + L".none";
    SetEnvironmentVariableW(L"VGPU_SCENARIOS", scenarios.c_str());
}

void OwnMachine::TearDown()
{
    if (cleanUp_)
        cleanUp_();
    DeleteFileW(path_.c_str());
}

} // namespace testsupport
