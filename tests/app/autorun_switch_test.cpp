// "/INSTALL" and "/UNINSTALL" against the registry and the Task Scheduler of
// the Wine prefix, with key, Run value and task names of this test's own.
#include "autorun_switch.h"

#include "autorun.h"
#include "elevated_run.h"
#include "module_path.h"
#include "registry_sandbox.h"
#include "task_view.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The per-user Run key. The tests use a value in it named like their unique task, so they never
// touch other entries.
const wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// Each test gets a registry sandbox for the app's settings and a unique task name; TearDown
// removes the task and the Run value, whatever the test left.
class AutorunSwitch : public ::testing::Test {
protected:
    static void SetUpTestSuite() { WaitForScheduler(); }
    void TearDown() override
    {
        // Empty path and arguments with a last argument of 1 delete the task, as in the "task
        // gone" step below. Results are ignored, so a task or value that is already gone does no
        // harm.
        SetAutorunTask(task.c_str(), L"", L"", 1);
        RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunKey, runValue.c_str());
    }
    // Combines the company from the sandbox, the app key name (overridden by the bad-name test),
    // and this test's own Run value and task names.
    AutorunNames Names(const wchar_t* app = L"Mirvale") const
    {
        return {box.Company(), app, runValue.c_str(), task.c_str()};
    }
    // Plants a Run value pointing at another path, so the tests can check that both install and
    // uninstall delete it.
    void PutOldRunValue()
    {
        const wchar_t command[] = L"\"C:\\old\\Mirvale.exe\" /A";
        ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, kRunKey, runValue.c_str(), REG_SZ,
                                  command, sizeof(command)), ERROR_SUCCESS);
    }
    bool RunValueExists() const
    {
        return RegGetValueW(HKEY_CURRENT_USER, kRunKey, runValue.c_str(), RRF_RT_ANY, nullptr,
                            nullptr, nullptr) == ERROR_SUCCESS;
    }
    // Returns the raw "Autorun" text as stored, terminator included, or "(missing)" when the value
    // does not exist.
    std::wstring Autorun() const
    {
        DWORD type = 0, bytes = 0;
        std::wstring text;
        return box.RawValue(L"Mirvale", L"Autorun", type, text, bytes) ? text : L"(missing)";
    }

    RegistrySandbox box;
    std::wstring task = UniqueTaskName();
    // Members are initialised in declaration order, so task is already set when runValue copies
    // it.
    std::wstring runValue = task;
};

TEST_F(AutorunSwitch, InstallThenUninstall)
{
    PutOldRunValue();
    const wchar_t* exe = L"C:\\Program Files\\Dravenor\\Mirvale.exe";
    ASSERT_EQ(InstallAutorun(Names(), exe), 0);
    EXPECT_FALSE(RunValueExists());
    // REG_SZ data is read back with its terminating null, hence the appended L'\0'.
    EXPECT_EQ(Autorun(), std::wstring(L"1") + L'\0');
    TaskView view = ViewTask(task);
    EXPECT_TRUE(view.found);
    // The path and arguments are checked only when the task view reports actions.
    if (view.actionCount > 0) {
        EXPECT_EQ(view.path, exe);
        EXPECT_EQ(view.arguments, L"/A");
    }

    PutOldRunValue();
    ASSERT_EQ(UninstallAutorun(Names()), 0);
    EXPECT_FALSE(RunValueExists());
    EXPECT_EQ(Autorun(), std::wstring(L"0") + L'\0');
    EXPECT_FALSE(ViewTask(task).found);
    EXPECT_EQ(UninstallAutorun(Names()), 0);   // nothing left to remove is fine
}

TEST_F(AutorunSwitch, UnopenableAppKeyStopsBeforeTheTask)
{
    // Longer than the registry's 255-character limit for key names, so opening the app key fails.
    const std::wstring badApp(300, L'x');      // no key can be called this
    PutOldRunValue();
    EXPECT_EQ(InstallAutorun(Names(badApp.c_str()), L"C:\\x\\Mirvale.exe"), 1);
    EXPECT_FALSE(RunValueExists());            // deleted before the key was tried
    EXPECT_FALSE(ViewTask(task).found);

    // Re-creates the task directly, with last argument 0, to show that uninstall also stops at the
    // bad key before it removes the task.
    ASSERT_EQ(SetAutorunTask(task.c_str(), L"C:\\x\\Mirvale.exe", L"/A", 0), 0);
    EXPECT_EQ(UninstallAutorun(Names(badApp.c_str())), 1);
    EXPECT_TRUE(ViewTask(task).found);         // the task is skipped too
}

// The task is registered with this path: the whole path of the running
// program, naming a file that exists.
TEST(RunningExecutable, PathIsFullAndNamesThisProgram)
{
    // The path must be a full drive path (a letter, then ":\"), must end in this test binary's
    // name compared case-insensitively, and must exist on disk.
    const std::wstring path = RunningExecutablePath();
    ASSERT_GT(path.size(), 3u);
    EXPECT_EQ(path.substr(1, 2), L":\\");
    const std::wstring name = L"autorun_switch_test.exe";
    ASSERT_GE(path.size(), name.size());
    EXPECT_EQ(_wcsicmp(path.substr(path.size() - name.size()).c_str(), name.c_str()), 0);
    EXPECT_NE(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);
}

// The settings page's box, with runners of the test's own standing in for
// the elevated "/INSTALL" and "/UNINSTALL" runs.
class AutorunBox : public AutorunSwitch {
protected:
    // current lets the static runners, which are passed as plain function pointers, reach this
    // fixture's names and record what they were given.
    void SetUp() override { current = this; }
    void TearDown() override
    {
        current = nullptr;
        AutorunSwitch::TearDown();
    }

    // What the elevated program would do, on this test's own names.
    static ElevatedRunResult RunsTheSwitch(HWND, const wchar_t* exe, const wchar_t* args, DWORD)
    {
        current->seenExe = exe;
        current->seenArgs = args;
        const std::wstring a = args;
        const int code = a == L"/INSTALL" ? InstallAutorun(current->Names(), exe)
                                          : UninstallAutorun(current->Names());
        return {ElevatedOutcome::Finished, static_cast<DWORD>(code)};
    }
    static ElevatedRunResult ChangesNothing(HWND, const wchar_t*, const wchar_t*, DWORD)
    {
        return {ElevatedOutcome::Finished, 0};
    }
    static ElevatedRunResult Declined(HWND, const wchar_t*, const wchar_t*, DWORD)
    {
        return {ElevatedOutcome::Declined, 0};
    }
    static ElevatedRunResult NotStarted(HWND, const wchar_t*, const wchar_t*, DWORD)
    {
        return {ElevatedOutcome::NotStarted, 0};
    }

    static AutorunBox* current;
    std::wstring seenExe, seenArgs;
    const wchar_t* exe = L"C:\\Program Files\\Dravenor\\Mirvale.exe";
};
AutorunBox* AutorunBox::current = nullptr;

TEST_F(AutorunBox, ChecksAndUnchecksThroughTheElevatedRun)
{
    EXPECT_FALSE(ReadAutorunBox(Names()));
    // These tests expect SwitchAutorunElevated to return the box state read back afterwards: true
    // after an install, false after an uninstall.
    EXPECT_TRUE(SwitchAutorunElevated(nullptr, true, Names(), exe, RunsTheSwitch));
    EXPECT_EQ(seenExe, exe);
    EXPECT_EQ(seenArgs, L"/INSTALL");
    EXPECT_TRUE(ViewTask(task).found);
    EXPECT_EQ(Autorun(), std::wstring(L"1") + L'\0');
    EXPECT_TRUE(ReadAutorunBox(Names()));

    EXPECT_FALSE(SwitchAutorunElevated(nullptr, false, Names(), exe, RunsTheSwitch));
    EXPECT_EQ(seenArgs, L"/UNINSTALL");
    EXPECT_FALSE(ViewTask(task).found);
    EXPECT_EQ(Autorun(), std::wstring(L"0") + L'\0');
    EXPECT_FALSE(ReadAutorunBox(Names()));
}

TEST_F(AutorunBox, ADeclinedPromptOrAFailedStartLeavesEverythingAsItWas)
{
    // Neither a declined prompt nor a failed start may create the task or write the Autorun value.
    for (ElevatedRunner run : {&AutorunBox::Declined, &AutorunBox::NotStarted}) {
        EXPECT_FALSE(SwitchAutorunElevated(nullptr, true, Names(), exe, run));
        EXPECT_FALSE(ViewTask(task).found);
        EXPECT_EQ(Autorun(), L"(missing)");
    }
    ASSERT_EQ(SetAutorunTask(task.c_str(), exe, L"/A", 0), 0);
    // A declined uncheck returns true because the task the test created is still there.
    EXPECT_TRUE(SwitchAutorunElevated(nullptr, false, Names(), exe, Declined));
    EXPECT_TRUE(ViewTask(task).found);
    EXPECT_EQ(Autorun(), L"(missing)");
}

// The box and the setting follow the scheduler, not the click or the setting.
TEST_F(AutorunBox, ShowsWhatTheSchedulerHolds)
{
    // The runner reports success without installing, so no task exists: the result is false, and
    // Autorun is still written, as "0".
    EXPECT_FALSE(SwitchAutorunElevated(nullptr, true, Names(), exe, ChangesNothing));
    EXPECT_EQ(Autorun(), std::wstring(L"0") + L'\0');

    ASSERT_EQ(InstallAutorun(Names(), exe), 0);             // "Autorun" 1, task there
    ASSERT_EQ(SetAutorunTask(task.c_str(), L"", L"", 1), 0);  // task gone behind its back
    EXPECT_FALSE(ReadAutorunBox(Names()));
    ASSERT_EQ(SetAutorunTask(task.c_str(), exe, L"/A", 0), 0);
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, box.Path(L"Mirvale").c_str(), 0, KEY_SET_VALUE,
                            &key), ERROR_SUCCESS);
    // Writes "0" (two wide characters with the terminator, 4 bytes) while the task exists, to show
    // that the box follows the task and not the setting.
    RegSetValueExW(key, L"Autorun", 0, REG_SZ, reinterpret_cast<const BYTE*>(L"0"), 4);
    RegCloseKey(key);
    EXPECT_TRUE(ReadAutorunBox(Names()));
}

// Builds the path of a file beside this test executable; the +1 keeps the backslash before the
// name.
std::wstring HelperPath(const wchar_t* name)
{
    std::wstring path = RunningExecutablePath();
    return path.substr(0, path.find_last_of(L'\\') + 1) + name;
}

// The real start with the verb "runas" (Wine runs it without a prompt).
TEST(ElevatedRun, WaitsForTheProgramAndHandsBackItsExitCode)
{
    const std::wstring helper = HelperPath(L"exit_with.exe");
    // The helper is expected to exit with the code given as its argument; the last argument is the
    // wait limit.
    ElevatedRunResult r = RunElevatedAndWait(nullptr, helper.c_str(), L"7", 20000);
    EXPECT_EQ(r.outcome, ElevatedOutcome::Finished);
    EXPECT_EQ(r.exitCode, 7u);
    r = RunElevatedAndWait(nullptr, helper.c_str(), L"0", 20000);
    EXPECT_EQ(r.outcome, ElevatedOutcome::Finished);
    EXPECT_EQ(r.exitCode, 0u);

    // A missing program and an empty path both count as NotStarted, not as a finished run with an
    // error code.
    EXPECT_EQ(RunElevatedAndWait(nullptr, HelperPath(L"no_such_program.exe").c_str(), L"", 1000).outcome,
              ElevatedOutcome::NotStarted);
    EXPECT_EQ(RunElevatedAndWait(nullptr, L"", L"", 1000).outcome, ElevatedOutcome::NotStarted);
}

} // namespace
