// The autorun task against the Task Scheduler of the Wine prefix. Wine keeps
// a task's settings but not its actions or triggers, so those are checked
// only where the system reports them. Each test uses a task name of its own.
#include "autorun.h"

#include <windows.h>
#include <ole2.h>
#include <taskschd.h>
#include <wrl/client.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

using Microsoft::WRL::ComPtr;

namespace {

std::wstring UniqueTaskName()
{
    std::wstring name = L"KestrovanTest-" + std::to_wstring(GetCurrentProcessId()) + L"-";
    for (const char* c = ::testing::UnitTest::GetInstance()->current_test_info()->name(); *c; ++c)
        name.push_back(static_cast<wchar_t>(*c));
    return name;
}

// What the scheduler reports about one task of the root folder.
struct TaskView {
    bool found = false;
    VARIANT_BOOL disallowOnBatteries = VARIANT_TRUE, stopOnBatteries = VARIANT_TRUE;
    VARIANT_BOOL startWhenAvailable = VARIANT_FALSE, stopOnIdleEnd = VARIANT_TRUE;
    bool idleReported = false;      // Wine has no idle settings
    std::wstring timeLimit;
    long actionCount = 0;
    std::wstring path, arguments;   // of the first action, when reported
    int sameNameCount = 0;          // tasks named so (or so plus a suffix) in the root folder
};

// Where the system cannot list a folder's tasks (Wine), count the task files
// in the scheduler's store whose names begin with name.
int CountTaskFiles(const std::wstring& name)
{
    wchar_t system[MAX_PATH];
    const UINT length = GetSystemDirectoryW(system, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return -1;
    WIN32_FIND_DATAW found;
    const std::wstring pattern = std::wstring(system) + L"\\tasks\\" + name + L"*";
    const HANDLE search = FindFirstFileW(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return 0;
    int count = 0;
    do {
        ++count;
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return count;
}

std::wstring Take(BSTR text)
{
    std::wstring out = text ? text : L"";
    SysFreeString(text);
    return out;
}

// Reads the task on a thread of its own, so the caller's COM state is untouched.
TaskView ViewTask(const std::wstring& name, HRESULT* connectResult = nullptr)
{
    TaskView view;
    std::thread([&] {
        if (FAILED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)))
            return;
        {
            ComPtr<ITaskService> service;
            ComPtr<ITaskFolder> root;
            VARIANT none;
            VariantInit(&none);
            BSTR rootPath = SysAllocString(L"\\");
            HRESULT connected = CoCreateInstance(CLSID_TaskScheduler, nullptr,
                                                 CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&service));
            if (SUCCEEDED(connected))
                connected = service->Connect(none, none, none, none);
            if (connectResult)
                *connectResult = connected;
            const bool ok = SUCCEEDED(connected) && SUCCEEDED(service->GetFolder(rootPath, &root));
            SysFreeString(rootPath);
            ComPtr<IRegisteredTaskCollection> tasks;
            LONG count = 0;
            const bool listed = ok && SUCCEEDED(root->GetTasks(TASK_ENUM_HIDDEN, &tasks))
                && SUCCEEDED(tasks->get_Count(&count));
            if (!listed)
                view.sameNameCount = CountTaskFiles(name);
            if (listed) {
                for (LONG i = 1; i <= count; ++i) {
                    VARIANT index;
                    VariantInit(&index);
                    index.vt = VT_I4;
                    index.lVal = i;
                    ComPtr<IRegisteredTask> task;
                    BSTR taskName = nullptr;
                    if (SUCCEEDED(tasks->get_Item(index, &task))
                        && SUCCEEDED(task->get_Name(&taskName))
                        && Take(taskName).compare(0, name.size(), name) == 0)
                        ++view.sameNameCount;
                }
            }
            BSTR taskName = SysAllocString(name.c_str());
            ComPtr<IRegisteredTask> task;
            ComPtr<ITaskDefinition> definition;
            if (ok && SUCCEEDED(root->GetTask(taskName, &task))
                && SUCCEEDED(task->get_Definition(&definition))) {
                view.found = true;
                ComPtr<ITaskSettings> settings;
                ComPtr<IIdleSettings> idle;
                if (SUCCEEDED(definition->get_Settings(&settings))) {
                    settings->get_DisallowStartIfOnBatteries(&view.disallowOnBatteries);
                    settings->get_StopIfGoingOnBatteries(&view.stopOnBatteries);
                    settings->get_StartWhenAvailable(&view.startWhenAvailable);
                    BSTR limit = nullptr;
                    if (SUCCEEDED(settings->get_ExecutionTimeLimit(&limit)))
                        view.timeLimit = Take(limit);
                    if (SUCCEEDED(settings->get_IdleSettings(&idle)) && idle)
                        view.idleReported = SUCCEEDED(idle->get_StopOnIdleEnd(&view.stopOnIdleEnd));
                }
                ComPtr<IActionCollection> actions;
                ComPtr<IAction> action;
                ComPtr<IExecAction> exec;
                if (SUCCEEDED(definition->get_Actions(&actions))
                    && SUCCEEDED(actions->get_Count(&view.actionCount)) && view.actionCount > 0
                    && SUCCEEDED(actions->get_Item(1, &action)) && SUCCEEDED(action.As(&exec))) {
                    BSTR text = nullptr;
                    if (SUCCEEDED(exec->get_Path(&text)))
                        view.path = Take(text);
                    if (SUCCEEDED(exec->get_Arguments(&text)))
                        view.arguments = Take(text);
                }
            }
            SysFreeString(taskName);
        }
        CoUninitialize();
    }).join();
    return view;
}

// After a call the thread's COM state is as before: a single-threaded
// apartment can be entered afresh (S_OK, not S_FALSE or RPC_E_CHANGED_MODE).
bool ThreadComIsReleased()
{
    const HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (SUCCEEDED(hr))
        CoUninitialize();
    return hr == S_OK;
}

class AutorunTask : public ::testing::Test {
protected:
    // Wine starts its scheduler service on the first connection, more slowly
    // than that connection waits; wait here until it answers.
    static void SetUpTestSuite()
    {
        for (int attempt = 0; attempt < 6; ++attempt) {
            HRESULT connected = E_FAIL;
            ViewTask(L"", &connected);
            if (SUCCEEDED(connected))
                return;
        }
    }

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

} // namespace
