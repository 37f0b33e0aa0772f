// The process utilities against real processes: copies of a sleeping helper
// under a file name of this test's own, started and ended under Wine.
#include "process_utils.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::wstring OwnFolder()
{
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    return folder.substr(0, folder.find_last_of(L"\\/") + 1);
}

// The helper copied to a unique name in the temporary folder, its processes
// ended and the copy deleted at the end.
class NamedHelper {
public:
    explicit NamedHelper(const wchar_t* tag)
    {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        name_ = L"kvsleeper-" + std::to_wstring(GetCurrentProcessId()) + L"-" + tag + L".exe";
        path_ = std::wstring(temp) + name_;
        copied_ = CopyFileW((OwnFolder() + L"process_sleeper.exe").c_str(), path_.c_str(), FALSE);
    }
    ~NamedHelper()
    {
        for (HANDLE process : processes_) {
            TerminateProcess(process, 1);
            WaitForSingleObject(process, 5000);
            CloseHandle(process);
        }
        DeleteFileW(path_.c_str());
    }
    NamedHelper(const NamedHelper&) = delete;
    NamedHelper& operator=(const NamedHelper&) = delete;

    bool Copied() const { return copied_ != FALSE; }
    const std::wstring& Name() const { return name_; }

    // Starts one more copy; its handle is kept for waiting.
    bool Start()
    {
        STARTUPINFOW startup = {};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION info = {};
        std::wstring line = L"\"" + path_ + L"\"";
        if (!CreateProcessW(path_.c_str(), &line[0], nullptr, nullptr, FALSE,
                            0, nullptr, nullptr, &startup, &info))
            return false;
        CloseHandle(info.hThread);
        processes_.push_back(info.hProcess);
        return true;
    }

    // Exit code of process i once it has ended; STILL_ACTIVE when it has not.
    DWORD ExitCodeAfterWait(size_t i, DWORD milliseconds)
    {
        WaitForSingleObject(processes_[i], milliseconds);
        DWORD code = 0;
        GetExitCodeProcess(processes_[i], &code);
        return code;
    }

private:
    std::wstring name_, path_;
    BOOL copied_ = FALSE;
    std::vector<HANDLE> processes_;
};

std::wstring Upper(std::wstring text)
{
    for (wchar_t& c : text)
        if (c >= L'a' && c <= L'z')
            c = static_cast<wchar_t>(c - L'a' + L'A');
    return text;
}

TEST(ProcessUtils, FindsAndEndsEveryProcessOfANameIgnoringCase)
{
    NamedHelper helper(L"both");
    ASSERT_TRUE(helper.Copied());
    EXPECT_EQ(IsProcessAbsent(helper.Name().c_str()), 1);
    ASSERT_TRUE(helper.Start());
    ASSERT_TRUE(helper.Start());
    EXPECT_EQ(IsProcessAbsent(helper.Name().c_str()), 0);
    EXPECT_EQ(IsProcessAbsent(Upper(helper.Name()).c_str()), 0);

    EXPECT_EQ(TerminateProcessesByName(Upper(helper.Name()).c_str()), 0);
    EXPECT_EQ(helper.ExitCodeAfterWait(0, 5000), 9u);
    EXPECT_EQ(helper.ExitCodeAfterWait(1, 5000), 9u);
    EXPECT_EQ(IsProcessAbsent(helper.Name().c_str()), 1);
    EXPECT_EQ(TerminateProcessesByName(helper.Name().c_str()), 1);   // none left to end
}

TEST(ProcessUtils, OtherNamesAreLeftAlone)
{
    NamedHelper kept(L"kept");
    ASSERT_TRUE(kept.Copied());
    ASSERT_TRUE(kept.Start());
    // Neither a prefix of the name nor the name without ".exe" matches.
    const std::wstring stem = kept.Name().substr(0, kept.Name().size() - 4);
    const std::wstring names[] = {stem, stem + L".ex", L"x" + kept.Name(), L""};
    for (const std::wstring& name : names) {
        SCOPED_TRACE(name.c_str());
        EXPECT_EQ(IsProcessAbsent(name.c_str()), 1);
        EXPECT_EQ(TerminateProcessesByName(name.c_str()), 1);
    }
    EXPECT_EQ(IsProcessAbsent(nullptr), 1);
    EXPECT_EQ(TerminateProcessesByName(nullptr), 1);
    EXPECT_EQ(kept.ExitCodeAfterWait(0, 200), static_cast<DWORD>(STILL_ACTIVE));
    EXPECT_EQ(IsProcessAbsent(kept.Name().c_str()), 0);
}

TEST(ProcessUtils, NamePartsMatchAnywhereInTheNameIgnoringCase)
{
    NamedHelper helper(L"Part-GPU");
    ASSERT_TRUE(helper.Copied());
    ASSERT_TRUE(helper.Start());
    // The middle of the name, in another case, finds it; a part it lacks does not.
    const std::wstring middle = Upper(helper.Name().substr(3, helper.Name().size() - 8));
    EXPECT_EQ(IsProcessNamePartAbsent(middle.c_str()), 0);
    EXPECT_EQ(IsProcessNamePartAbsent((helper.Name() + L"x").c_str()), 1);
    EXPECT_EQ(IsProcessNamePartAbsent(L""), 1);
    EXPECT_EQ(IsProcessNamePartAbsent(nullptr), 1);
    EXPECT_EQ(TerminateProcessesWithNamePart((helper.Name() + L"x").c_str()), 1);
    EXPECT_EQ(helper.ExitCodeAfterWait(0, 200), static_cast<DWORD>(STILL_ACTIVE));

    EXPECT_EQ(TerminateProcessesWithNamePart(middle.c_str()), 0);
    EXPECT_EQ(helper.ExitCodeAfterWait(0, 5000), 9u);
    EXPECT_EQ(IsProcessNamePartAbsent(middle.c_str()), 1);
}

// How often name is in the running programs' list (as file names, whole).
int CountInList(const std::wstring& name, std::vector<unsigned char>& buffer, bool* listed)
{
    int count = 0;
    *listed = ForEachRunningExeName(
        [&](const wchar_t* exe, std::size_t length) {
            if (std::wstring(exe, length) == name) ++count;
        },
        buffer);
    return count;
}

TEST(ProcessUtils, RunningProgramsListedByFileNameAsTheyStartAndEnd)
{
    NamedHelper helper(L"listed");
    ASSERT_TRUE(helper.Copied());
    std::vector<unsigned char> buffer(16);   // far too small: it grows
    bool listed = false;
    EXPECT_EQ(CountInList(helper.Name(), buffer, &listed), 0);
    ASSERT_TRUE(listed);
    ASSERT_TRUE(helper.Start());
    ASSERT_TRUE(helper.Start());
    EXPECT_EQ(CountInList(helper.Name(), buffer, &listed), 2);
    const std::wstring self = [] {
        wchar_t path[MAX_PATH];
        const std::wstring full(path, GetModuleFileNameW(nullptr, path, MAX_PATH));
        return full.substr(full.find_last_of(L"\\/") + 1);
    }();
    EXPECT_EQ(CountInList(self, buffer, &listed), 1) << "this test itself, by its file name";
    EXPECT_EQ(TerminateProcessesByName(helper.Name().c_str()), 0);
    helper.ExitCodeAfterWait(0, 5000);
    helper.ExitCodeAfterWait(1, 5000);
    EXPECT_EQ(CountInList(helper.Name(), buffer, &listed), 0);
}

} // namespace
