// The run folder and the tool file: only this run's own files are made,
// locked while they matter, and removed again; the tool is run with a limit.
#include "display_adapters_win.h"
#include "run_folder_win.h"
#include "tool_file_win.h"
#include "tool_run_win.h"

#include <gtest/gtest.h>

#include "own_machine_win.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>

using namespace tessaro;

namespace {

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

void Put(const std::wstring& path, const char* text)
{
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    DWORD n = 0;
    WriteFile(f, text, static_cast<DWORD>(std::strlen(text)), &n, nullptr);
    CloseHandle(f);
}

std::string Get(const std::wstring& path)
{
    std::string text(64, '\0');
    HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return "<missing>";
    DWORD n = 0;
    ReadFile(f, &text[0], static_cast<DWORD>(text.size()), &n, nullptr);
    CloseHandle(f);
    text.resize(n);
    return text;
}

ExpandedTool ToolOf(const char* text)
{
    ExpandedTool tool;
    tool.length = std::strlen(text);
    tool.bytes.reset(new uint8_t[tool.length]);
    std::memcpy(tool.bytes.get(), text, tool.length);
    return tool;
}

// The nvflash stand-in of this build, as a Windows path.
std::wstring StandIn() { return testsupport::OutputFolder() + L"\\sim\\nvflash.exe"; }

// Run folders of these tests go into a temporary folder of this process, so
// the end-to-end tests' check of Wine's temporary folder never sees them.
class RunFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        wchar_t temp[MAX_PATH];
        ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
        privateTemp = std::wstring(temp) + L"tessaro-unit-" + std::to_wstring(GetCurrentProcessId());
        ASSERT_TRUE(CreateDirectoryW(privateTemp.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
        SetEnvironmentVariableW(L"TMP", (privateTemp + L"\\").c_str());
        SetEnvironmentVariableW(L"TEMP", (privateTemp + L"\\").c_str());
        folder = CreateRunFolder();
        ASSERT_FALSE(folder.empty());
        ASSERT_EQ(folder.compare(0, privateTemp.size(), privateTemp), 0);
    }
    void TearDown() override
    {
        EXPECT_TRUE(DeleteFolderTree(folder)) << "the run leaves nothing behind";
        DeleteFolderTree(privateTemp);
    }
    std::wstring privateTemp;
    std::wstring folder;
};

} // namespace

TEST_F(RunFolder, IsNewAndPrivateEachTimeAndGoesWithAllItHolds)
{
    const std::wstring other = CreateRunFolder();
    ASSERT_FALSE(other.empty());
    EXPECT_NE(other, folder);
    EXPECT_TRUE(DeleteFolderTree(other));
    EXPECT_FALSE(Exists(other));

    ASSERT_TRUE(CreateDirectoryW((folder + L"\\sub").c_str(), nullptr));
    Put(folder + L"\\a.log", "a");
    Put(folder + L"\\sub\\b.rom", "b");
    SetFileAttributesW((folder + L"\\sub\\b.rom").c_str(), FILE_ATTRIBUTE_READONLY);
    EXPECT_TRUE(DeleteFolderTree(folder));
    EXPECT_FALSE(Exists(folder));
}

TEST_F(RunFolder, ToolFileIsWrittenAnewAndLockedWhileHeld)
{
    const std::wstring path = folder + L"\\nvflash64.exe";
    HANDLE lock = WriteLockedToolFile(path.c_str(), ToolOf("tool bytes"));
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    EXPECT_EQ(Get(path), "tool bytes");
    // Nobody can change, replace or delete it while the lock is held.
    HANDLE writer = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(writer, INVALID_HANDLE_VALUE);
    if (writer != INVALID_HANDLE_VALUE)
        CloseHandle(writer);
    EXPECT_FALSE(DeleteFileW(path.c_str()));
    EXPECT_FALSE(MoveFileW(path.c_str(), (folder + L"\\moved.exe").c_str()));
    CloseHandle(lock);
    EXPECT_TRUE(DeleteFileW(path.c_str()));
}

TEST_F(RunFolder, ToolFileNeverReplacesAFileThatIsThere)
{
    const std::wstring path = folder + L"\\nvflash64.exe";
    Put(path, "planted");
    EXPECT_EQ(WriteLockedToolFile(path.c_str(), ToolOf("tool bytes")), INVALID_HANDLE_VALUE);
    EXPECT_EQ(Get(path), "planted");
    ExpandedTool none;
    EXPECT_EQ(WriteLockedToolFile((folder + L"\\x.exe").c_str(), none), INVALID_HANDLE_VALUE);
}

TEST(ToolPayload, MissingResourceExpandsToNothing)
{
    ExpandedTool tool;
    EXPECT_FALSE(ExpandToolPayload(GetModuleHandleW(nullptr), tool)); // the test has no RCDATA 130
    EXPECT_FALSE(tool.bytes);
}

TEST_F(RunFolder, ToolRunEndsOrIsEndedAtTheLimit)
{
    EXPECT_EQ(RunTool((folder + L"\\absent.exe").c_str(), L" --index=0", folder.c_str(), 1000),
              ToolRun::NotStarted);
    // The stand-in refuses a line without --save and exits at once.
    EXPECT_EQ(RunTool(StandIn().c_str(), L" --index=0", folder.c_str(), 30000), ToolRun::Exited);

    SetEnvironmentVariableW(L"NVFLASH_STANDIN_DELAY_MS", L"60000");
    const DWORD start = GetTickCount();
    const ToolRun run = RunTool(StandIn().c_str(), L" --index=0 --save --auto \"i.rom\"", folder.c_str(), 300);
    const DWORD took = GetTickCount() - start;
    SetEnvironmentVariableW(L"NVFLASH_STANDIN_DELAY_MS", nullptr);
    EXPECT_EQ(run, ToolRun::TimedOut);
    EXPECT_LT(took, 20000u) << "ended, not waited for";
    EXPECT_FALSE(Exists(folder + L"\\i.rom"));
}

TEST(DisplayAdapters, CallsSucceedWithoutNvidiaAdapters)
{
    // Wine has no NVIDIA adapter: the device set-up calls run and change
    // nothing, and nothing counts as refused rights.
    for (const AdapterChange change : {DisableNvidiaAdapters(), EnableNvidiaAdapters()}) {
        EXPECT_EQ(change.changed, 0);
        EXPECT_FALSE(change.rightsRefused);
    }
}
