// "/INSTALL" and "/UNINSTALL" against the registry and the Task Scheduler of
// the Wine prefix, with key, Run value and task names of this test's own.
#include "autorun_switch.h"

#include "autorun.h"
#include "module_path.h"
#include "registry_sandbox.h"
#include "task_view.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

class AutorunSwitch : public ::testing::Test {
protected:
    static void SetUpTestSuite() { WaitForScheduler(); }
    void TearDown() override
    {
        SetAutorunTask(task.c_str(), L"", L"", 1);
        RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunKey, runValue.c_str());
    }
    AutorunNames Names(const wchar_t* app = L"Mirvale") const
    {
        return {box.Company(), app, runValue.c_str(), task.c_str()};
    }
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
    std::wstring Autorun() const
    {
        DWORD type = 0, bytes = 0;
        std::wstring text;
        return box.RawValue(L"Mirvale", L"Autorun", type, text, bytes) ? text : L"(missing)";
    }

    RegistrySandbox box;
    std::wstring task = UniqueTaskName();
    std::wstring runValue = task;
};

TEST_F(AutorunSwitch, InstallThenUninstall)
{
    PutOldRunValue();
    const wchar_t* exe = L"C:\\Program Files\\Dravenor\\Mirvale.exe";
    ASSERT_EQ(InstallAutorun(Names(), exe), 0);
    EXPECT_FALSE(RunValueExists());
    EXPECT_EQ(Autorun(), std::wstring(L"1") + L'\0');
    TaskView view = ViewTask(task);
    EXPECT_TRUE(view.found);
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
    const std::wstring badApp(300, L'x');      // no key can be called this
    PutOldRunValue();
    EXPECT_EQ(InstallAutorun(Names(badApp.c_str()), L"C:\\x\\Mirvale.exe"), 1);
    EXPECT_FALSE(RunValueExists());            // deleted before the key was tried
    EXPECT_FALSE(ViewTask(task).found);

    ASSERT_EQ(SetAutorunTask(task.c_str(), L"C:\\x\\Mirvale.exe", L"/A", 0), 0);
    EXPECT_EQ(UninstallAutorun(Names(badApp.c_str())), 1);
    EXPECT_TRUE(ViewTask(task).found);         // the task is skipped too
}

// The task is registered with this path: the whole path of the running
// program, naming a file that exists.
TEST(RunningExecutable, PathIsFullAndNamesThisProgram)
{
    const std::wstring path = RunningExecutablePath();
    ASSERT_GT(path.size(), 3u);
    EXPECT_EQ(path.substr(1, 2), L":\\");
    const std::wstring name = L"autorun_switch_test.exe";
    ASSERT_GE(path.size(), name.size());
    EXPECT_EQ(_wcsicmp(path.substr(path.size() - name.size()).c_str(), name.c_str()), 0);
    EXPECT_NE(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);
}

} // namespace
