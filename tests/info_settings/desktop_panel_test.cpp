// The desktop-panel program started and ended by the settings page's option:
// a sleeping helper copied into a folder of the test's own as "Q-VISTA.exe".
#include "desktop_panel.h"

#include "process_utils.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

std::wstring OwnFolder()
{
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    return folder.substr(0, folder.find_last_of(L"\\/") + 1);
}

class DesktopPanel : public ::testing::Test {
protected:
    void SetUp() override
    {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        folder = std::wstring(temp) + L"qvista-" + std::to_wstring(GetCurrentProcessId()) + L"\\";
        CreateDirectoryW(folder.c_str(), nullptr);
    }
    void TearDown() override
    {
        TerminateProcessesByName(L"Q-VISTA.exe");
        const std::wstring copy = folder + L"Q-VISTA.exe";
        // An ended process may hold its file a moment longer.
        for (int i = 0; i < 50 && GetFileAttributesW(copy.c_str()) != INVALID_FILE_ATTRIBUTES
                        && !DeleteFileW(copy.c_str()); ++i)
            Sleep(100);
        RemoveDirectoryW(folder.c_str());
    }
    std::wstring folder;
};

TEST_F(DesktopPanel, StartsFromTheSkinFolderAndEndsAgain)
{
    ASSERT_TRUE(CopyFileW((OwnFolder() + L"process_sleeper.exe").c_str(),
                          (folder + L"Q-VISTA.exe").c_str(), FALSE));
    ASSERT_EQ(IsProcessAbsent(L"Q-VISTA.exe"), 1);
    ApplyDesktopPanelSetting(folder, true);
    EXPECT_EQ(IsProcessAbsent(L"Q-VISTA.exe"), 0) << "listed when the call returns";
    ApplyDesktopPanelSetting(folder, true);   // running already: no second copy
    ApplyDesktopPanelSetting(folder, false);
    for (int i = 0; i < 50 && !IsProcessAbsent(L"Q-VISTA.exe"); ++i)
        Sleep(100);
    EXPECT_EQ(IsProcessAbsent(L"Q-VISTA.exe"), 1);
}

TEST_F(DesktopPanel, AMissingProgramStartsNothing)
{
    ApplyDesktopPanelSetting(folder, true);
    EXPECT_EQ(IsProcessAbsent(L"Q-VISTA.exe"), 1);
    ApplyDesktopPanelSetting(folder, false);   // nothing to end
    EXPECT_EQ(IsProcessAbsent(L"Q-VISTA.exe"), 1);
}

} // namespace
