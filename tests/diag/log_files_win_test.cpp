// A program's log on the Windows file system: start and end lines, rotation
// under the cap, and a reader that keeps the file open.
#include <gtest/gtest.h>

#include "diag_test_files.h"
#include "log_files_win.h"
#include "program_log_win.h"

namespace {

// Small limits make rotation happen within a few hundred lines: each file may hold at most 4096
// bytes, and two older generations are kept besides the current one.
diag::LogLimits SmallLimits()
{
    diag::LogLimits limits;
    limits.capBytes = 4096;
    limits.oldFiles = 2;
    return limits;
}

} // namespace

TEST(LogFilesWin, StartAndEndLinesAndNoFileEverPassesTheCap)
{
    const std::wstring folder = FreshLogFolder(L"rotate");
    {
        // The command line carries an e with an acute accent, so the start line can show it
        // written as the UTF-8 bytes C3 A9, checked two lines below.
        diag::ProgramLog log(L"T", L"/G2 caf\u00e9", folder, SmallLimits(), diag::ProgramLog::CrashDumps::kOff);
        const std::string first = ReadWhole(folder + L"\\T.log");
        EXPECT_NE(first.find(" start: T unknown on Windows "), std::string::npos) << first;
        EXPECT_NE(first.find(", command line: /G2 caf\xC3\xA9\r\n"), std::string::npos) << first;
        // After every single line, each generation on disk is measured against the cap, so any one
        // write that leaves a file over 4096 bytes fails at that line number.
        for (int i = 0; i < 300; ++i) {
            diag::LogLine("apply", "line %d of a test that fills the log", i);
            for (const wchar_t* file : {L"\\T.log", L"\\T.1.log", L"\\T.2.log"}) {
                WIN32_FILE_ATTRIBUTE_DATA data = {};
                if (GetFileAttributesExW((folder + file).c_str(), GetFileExInfoStandard, &data)) {
                    ASSERT_LE(data.nFileSizeLow, 4096u) << i;
                }
            }
        }
    }
    // Three hundred lines overflow the cap several times, yet generation 3 must never appear
    // because only two old files are kept.
    EXPECT_TRUE(Exists(folder + L"\\T.1.log"));
    EXPECT_TRUE(Exists(folder + L"\\T.2.log"));
    EXPECT_FALSE(Exists(folder + L"\\T.3.log"));
    const std::string last = ReadWhole(folder + L"\\T.log");
    EXPECT_NE(last.find("line 299 of a test"), std::string::npos);
    // Leaving the scope closed the log, which wrote the end line; that line ends with the elapsed
    // seconds, hence the " s" before CRLF.
    const size_t end = last.find(" end: T unknown after ");
    ASSERT_NE(end, std::string::npos) << last;
    EXPECT_EQ(last.substr(last.size() - 4), " s\r\n") << last;
    EXPECT_NE(ReadWhole(folder + L"\\T.1.log").find("line 2"), std::string::npos);
    // Once closed the log writes nothing.
    diag::LogLine("apply", "after the end");
    EXPECT_EQ(ReadWhole(folder + L"\\T.log"), last);
}

TEST(LogFilesWin, AReaderHoldingTheFileNeverMakesItPassTheCap)
{
    const std::wstring folder = FreshLogFolder(L"reader");
    // The log stays open for the whole test; only the reader's handle is opened and closed in
    // between.
    diag::ProgramLog log(L"T", L"", folder, SmallLimits(), diag::ProgramLog::CrashDumps::kOff);
    // A viewer that shares reading and writing but not renaming.
    HANDLE reader = CreateFileW((folder + L"\\T.log").c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    // The reader shares reading and writing but not deletion, so moving the current file aside
    // cannot succeed while it is open; the test demands only that the cap still holds.
    for (int i = 0; i < 200; ++i) diag::LogLine("apply", "line %d while a viewer has the file open", i);
    CloseHandle(reader);
    EXPECT_LE(ReadWhole(folder + L"\\T.log").size(), 4096u);
    // Once the reader's handle is closed, the file can be moved again and a new line reaches the
    // current file.
    diag::LogLine("apply", "after the viewer closed");
    EXPECT_NE(ReadWhole(folder + L"\\T.log").find("after the viewer closed"), std::string::npos);
}

TEST(LogFilesWin, TheLogFolderIsTheUsersLocalApplicationData)
{
    // LogFolder must be a fixed subfolder of the LOCALAPPDATA folder and must already exist after
    // the call returns.
    const std::wstring folder = diag::LogFolder();
    wchar_t local[MAX_PATH] = {};
    ASSERT_GT(GetEnvironmentVariableW(L"LOCALAPPDATA", local, MAX_PATH), 0u);
    EXPECT_EQ(folder, std::wstring(local) + L"\\Dravenor\\Kestrovan");
    EXPECT_TRUE(Exists(folder));
}
