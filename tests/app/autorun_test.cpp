// The autorun task against the Task Scheduler of the Wine prefix. Wine keeps
// a task's settings but not its actions or triggers, so those are checked
// only where the system reports them. Each test uses a task name of its own.
#include "autorun.h"

#include "task_view.h"

#include <windows.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

class AutorunTask : public ::testing::Test {
protected:
    static void SetUpTestSuite() { WaitForScheduler(); }

    void TearDown() override { SetAutorunTask(name.c_str(), L"", L"", 1); }
    std::wstring name = UniqueTaskName();
};

TEST_F(AutorunTask, RegistersWithItsSettingsAndIsRemovedAgain)
{
    const wchar_t* exe = L"C:\\Program Files\\Dravenor\\Mirvale.exe";
    ASSERT_EQ(SetAutorunTask(name.c_str(), exe, L"/A", 0), 0);
    EXPECT_TRUE(ThreadComIsReleased());
    TaskView view = ViewTask(name);
    ASSERT_TRUE(view.found);
    EXPECT_EQ(view.disallowOnBatteries, VARIANT_FALSE);
    EXPECT_EQ(view.stopOnBatteries, VARIANT_FALSE);
    EXPECT_EQ(view.startWhenAvailable, VARIANT_TRUE);
    EXPECT_EQ(view.timeLimit, L"PT0S");
    if (view.idleReported) {
        EXPECT_EQ(view.stopOnIdleEnd, VARIANT_FALSE);
    }
    if (view.actionCount > 0) {   // the system keeps actions (not Wine)
        EXPECT_EQ(view.actionCount, 1);
        EXPECT_EQ(view.path, exe);
        EXPECT_EQ(view.arguments, L"/A");
    }

    EXPECT_EQ(SetAutorunTask(name.c_str(), L"", L"", 1), 0);
    EXPECT_TRUE(ThreadComIsReleased());
    EXPECT_FALSE(ViewTask(name).found);
}

TEST_F(AutorunTask, RegisteringTwiceLeavesOneTaskWithTheNewPath)
{
    ASSERT_EQ(SetAutorunTask(name.c_str(), L"C:\\old\\Mirvale.exe", L"/A", 0), 0);
    ASSERT_EQ(SetAutorunTask(name.c_str(), L"D:\\new\\Mirvale.exe", L"/A", 0), 0);
    const TaskView view = ViewTask(name);
    EXPECT_TRUE(view.found);
    EXPECT_EQ(view.sameNameCount, 1);
    if (view.actionCount > 0) {
        EXPECT_EQ(view.actionCount, 1);
        EXPECT_EQ(view.path, L"D:\\new\\Mirvale.exe");
    }
}

TEST_F(AutorunTask, RemovingAMissingTaskSucceeds)
{
    ASSERT_FALSE(ViewTask(name).found);
    EXPECT_EQ(SetAutorunTask(name.c_str(), L"", L"", 1), 0);
    EXPECT_EQ(SetAutorunTask(name.c_str(), L"", L"", 1), 0);
    EXPECT_TRUE(ThreadComIsReleased());
}

TEST_F(AutorunTask, FailuresReturnOneAndRegisterNothing)
{
    // A thread in a single-threaded apartment cannot take the multithreaded one.
    int fromApartmentThread = -1;
    std::thread([&] {
        if (SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
            fromApartmentThread = SetAutorunTask(name.c_str(), L"C:\\x.exe", L"/A", 0);
            CoUninitialize();
        }
    }).join();
    EXPECT_EQ(fromApartmentThread, 1);
    EXPECT_FALSE(ViewTask(name).found);

    struct Case { const wchar_t* task; const wchar_t* path; int remove; };
    const std::wstring tooLong(400, L'k');   // beyond any file name
    const Case cases[] = {
        {nullptr, L"C:\\x.exe", 0},
        {L"", L"C:\\x.exe", 0},
        {name.c_str(), nullptr, 0},
        {name.c_str(), L"", 0},
        {nullptr, L"", 1},
        {tooLong.c_str(), L"C:\\x.exe", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SetAutorunTask(c.task, c.path, L"/A", c.remove), 1);
        EXPECT_TRUE(ThreadComIsReleased());
    }
    EXPECT_FALSE(ViewTask(name).found);
}

bool OnWine()
{
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

TEST_F(AutorunTask, TheSchedulerReportsWhetherItHoldsTheTask)
{
    EXPECT_EQ(IsAutorunTaskRegistered(name.c_str()), 0);
    ASSERT_EQ(SetAutorunTask(name.c_str(), L"C:\\x\\Mirvale.exe", L"/A", 0), 0);
    EXPECT_EQ(IsAutorunTaskRegistered(name.c_str()), 1);
    EXPECT_TRUE(ThreadComIsReleased());
    ASSERT_EQ(SetAutorunTask(name.c_str(), L"", L"", 1), 0);
    EXPECT_EQ(IsAutorunTaskRegistered(name.c_str()), 0);
    EXPECT_EQ(IsAutorunTaskRegistered(nullptr), -1);
    EXPECT_EQ(IsAutorunTaskRegistered(L""), -1);
}

// Wine's scheduler lacks the run level, the logon type and the logon trigger;
// a scheduler not known to lack them must not register a task without them.
TEST_F(AutorunTask, MissingSchedulerPartsFailUnlessTheSystemIsKnownToLackThem)
{
    OverrideSchedulerIsPartial(0);
    const int strict = SetAutorunTask(name.c_str(), L"C:\\x\\Mirvale.exe", L"/A", 0);
    OverrideSchedulerIsPartial(-1);
    if (OnWine()) {
        EXPECT_EQ(strict, 1);
        EXPECT_FALSE(ViewTask(name).found) << "a task without its trigger was left behind";
        EXPECT_TRUE(ThreadComIsReleased());
        // Detected as Wine again: the same registration goes through.
        EXPECT_EQ(SetAutorunTask(name.c_str(), L"C:\\x\\Mirvale.exe", L"/A", 0), 0);
        EXPECT_TRUE(ViewTask(name).found);
    } else {
        EXPECT_EQ(strict, 0);   // a complete scheduler answers every part
    }
}

} // namespace
