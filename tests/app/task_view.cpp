/*
 * These helpers let tests inspect the Task Scheduler. ViewTask connects on a new thread with its
 * own multithreaded COM. There it counts the root folder's tasks whose names begin with a given
 * name, or the matching task files when the folder cannot be listed. It then copies the named
 * task's settings and first exec action into a TaskView. WaitForScheduler starts the scheduler
 * service and retries the connection, and ThreadComIsReleased checks that the calling thread has
 * no COM left initialized.
 */
#include "task_view.h"

#include <ole2.h>
#include <taskschd.h>
#include <wrl/client.h>

#include <gtest/gtest.h>

#include <thread>

using Microsoft::WRL::ComPtr;

namespace {

// This takes ownership of the BSTR and frees it; null gives an empty string.
std::wstring Take(BSTR text)
{
    std::wstring out = text ? text : L"";
    SysFreeString(text);
    return out;
}

// Where the system cannot list a folder's tasks (Wine), count the task files
// in the scheduler's store whose names begin with name.
int CountTaskFiles(const std::wstring& name)
{
    wchar_t system[MAX_PATH];
    const UINT length = GetSystemDirectoryW(system, MAX_PATH);
    // A length of MAX_PATH or more means the buffer was too small, so the count answers -1; no
    // matching file answers 0.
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

} // namespace

std::wstring UniqueTaskName()
{
    std::wstring name = L"KestrovanTest-" + std::to_wstring(GetCurrentProcessId()) + L"-";
    for (const char* c = ::testing::UnitTest::GetInstance()->current_test_info()->name(); *c; ++c)
        name.push_back(static_cast<wchar_t>(*c));
    return name;
}




TaskView ViewTask(const std::wstring& name, HRESULT* connectResult)
{
    TaskView view;
    // The work runs on its own thread, joined before returning, so its COM apartment never touches
    // the caller's; capturing by reference holds because of that join.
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
            // The connect result is reported even when getting the root folder fails afterwards.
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
                // Task collections are 1-based.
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
                    // text can be reused because Take already freed the path string.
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

bool ThreadComIsReleased()
{
    // S_OK means this call was the first COM initialization on the thread; S_FALSE or a mode
    // change error means COM was still initialized, and both answer false.
    const HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (SUCCEEDED(hr))
        CoUninitialize();
    return hr == S_OK;
}

namespace {

// Wine starts its scheduler service on a client's first call, more slowly
// than the client waits (the call then fails with an RPC exception that ends
// the process), and stops it again after a few idle seconds. Starting it
// through the service manager waits properly; on Windows it is running.
void StartSchedulerService()
{
    // The service wait below allows up to 300 × 100 ms, that is 30 seconds.
    SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT);
    if (!manager)
        return;
    SC_HANDLE service = OpenServiceW(manager, L"Schedule", SERVICE_START | SERVICE_QUERY_STATUS);
    if (service) {
        // A failed start, for example on a service already running, is ignored; the status query
        // decides.
        StartServiceW(service, 0, nullptr);
        SERVICE_STATUS status = {};
        for (int waited = 0; waited < 300; ++waited) {
            if (!QueryServiceStatus(service, &status) || status.dwCurrentState == SERVICE_RUNNING)
                break;
            Sleep(100);
        }
        CloseServiceHandle(service);
    }
    CloseServiceHandle(manager);
}

} // namespace

void WaitForScheduler()
{
    StartSchedulerService();
    // Up to six connection attempts through ViewTask with an empty name; it returns quietly
    // whether or not any attempt connects.
    for (int attempt = 0; attempt < 6; ++attempt) {
        HRESULT connected = E_FAIL;
        ViewTask(L"", &connected);
        if (SUCCEEDED(connected))
            return;
    }
}
