#include "autorun.h"

#include <windows.h>
#include <initguid.h>   // the scheduler's class and interface IDs live here
#include <ole2.h>
#include <taskschd.h>
#include <wrl/client.h>

using Microsoft::WRL::ComPtr;

namespace {

// One BSTR, freed by its owner.
class Bstr {
public:
    explicit Bstr(const wchar_t* text) : text_(SysAllocString(text ? text : L"")) {}
    ~Bstr() { SysFreeString(text_); }
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;
    BSTR Get() const { return text_; }
    bool Ok() const { return text_ != nullptr; }

private:
    BSTR text_;
};

// A VARIANT holding a text, or nothing (VT_EMPTY) for the arguments that are
// left out.
class TextVariant {
public:
    TextVariant() { VariantInit(&value_); }
    explicit TextVariant(const wchar_t* text) : TextVariant()
    {
        value_.vt = VT_BSTR;
        value_.bstrVal = SysAllocString(text);
    }
    ~TextVariant() { VariantClear(&value_); }
    TextVariant(const TextVariant&) = delete;
    TextVariant& operator=(const TextVariant&) = delete;
    const VARIANT& Get() const { return value_; }
    bool Ok() const { return value_.vt != VT_BSTR || value_.bstrVal != nullptr; }

private:
    VARIANT value_;
};

// COM for this thread, released by its owner when it was taken.
class ComApartment {
public:
    ComApartment() : ok_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {}
    ~ComApartment()
    {
        if (ok_)
            CoUninitialize();
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;
    bool Ok() const { return ok_; }

private:
    bool ok_;
};

bool SetProcessSecurity()
{
    const HRESULT hr = CoInitializeSecurity(nullptr, -1, nullptr, nullptr,
                                            RPC_C_AUTHN_LEVEL_PKT_PRIVACY,
                                            RPC_C_IMP_LEVEL_IMPERSONATE, nullptr,
                                            EOAC_NONE, nullptr);
    return SUCCEEDED(hr) || hr == RPC_E_TOO_LATE;
}

// Wine implements the scheduler only in part: it answers E_NOTIMPL for the
// run level, the logon type, the idle settings and a logon trigger, and the
// task is then registered without them. Anywhere else E_NOTIMPL is a failure
// like any other: a task without its trigger would never start the panel.
int schedulerOverride = -1;   // test seam: -1 detect, 0 complete, 1 partial

bool RunsOnWine()
{
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

bool SchedulerIsPartial()
{
    static const bool wine = RunsOnWine();   // detected once
    return schedulerOverride >= 0 ? schedulerOverride != 0 : wine;
}

bool AcceptableSetterResult(HRESULT hr)
{
    return SUCCEEDED(hr) || (hr == E_NOTIMPL && SchedulerIsPartial());
}

bool SetPrincipal(ITaskDefinition* task, bool highest)
{
    ComPtr<IPrincipal> principal;
    if (FAILED(task->get_Principal(&principal)))
        return false;
    return AcceptableSetterResult(principal->put_LogonType(TASK_LOGON_INTERACTIVE_TOKEN))
        && AcceptableSetterResult(principal->put_RunLevel(highest ? TASK_RUNLEVEL_HIGHEST : TASK_RUNLEVEL_LUA));
}

bool SetSettings(ITaskDefinition* task)
{
    ComPtr<ITaskSettings> settings;
    if (FAILED(task->get_Settings(&settings)))
        return false;
    Bstr noLimit(L"PT0S");
    if (!noLimit.Ok()
        || FAILED(settings->put_DisallowStartIfOnBatteries(VARIANT_FALSE))
        || FAILED(settings->put_StopIfGoingOnBatteries(VARIANT_FALSE))
        || FAILED(settings->put_StartWhenAvailable(VARIANT_TRUE))
        || FAILED(settings->put_ExecutionTimeLimit(noLimit.Get())))
        return false;
    ComPtr<IIdleSettings> idle;
    const HRESULT hr = settings->get_IdleSettings(&idle);
    if (FAILED(hr))
        return AcceptableSetterResult(hr);
    return idle && AcceptableSetterResult(idle->put_StopOnIdleEnd(VARIANT_FALSE));
}

// A logon trigger without a user ID fires for any user.
bool AddLogonTrigger(ITaskDefinition* task)
{
    ComPtr<ITriggerCollection> triggers;
    if (FAILED(task->get_Triggers(&triggers)))
        return false;
    ComPtr<ITrigger> trigger;
    return AcceptableSetterResult(triggers->Create(TASK_TRIGGER_LOGON, &trigger));
}

bool AddExecAction(ITaskDefinition* task, const wchar_t* path, const wchar_t* arguments)
{
    ComPtr<IActionCollection> actions;
    ComPtr<IAction> action;
    ComPtr<IExecAction> exec;
    if (FAILED(task->get_Actions(&actions))
        || FAILED(actions->Create(TASK_ACTION_EXEC, &action))
        || FAILED(action.As(&exec)))
        return false;
    Bstr program(path), args(arguments);
    return program.Ok() && args.Ok()
        && SUCCEEDED(exec->put_Path(program.Get()))
        && SUCCEEDED(exec->put_Arguments(args.Get()));
}

int Register(ITaskService* service, ITaskFolder* root, const Bstr& name,
             const wchar_t* path, const wchar_t* arguments, bool highest)
{
    ComPtr<ITaskDefinition> task;
    if (FAILED(service->NewTask(0, &task)))
        return 1;
    if (!SetPrincipal(task.Get(), highest) || !SetSettings(task.Get())
        || !AddLogonTrigger(task.Get()) || !AddExecAction(task.Get(), path, arguments))
        return 1;
    TextVariant user(L""), password, sddl(L"");
    if (!user.Ok() || !sddl.Ok())
        return 1;
    ComPtr<IRegisteredTask> registered;
    const HRESULT hr = root->RegisterTaskDefinition(
        name.Get(), task.Get(), TASK_CREATE_OR_UPDATE, user.Get(), password.Get(),
        TASK_LOGON_INTERACTIVE_TOKEN, sddl.Get(), &registered);
    return SUCCEEDED(hr) ? 0 : 1;
}

// Connects to the local scheduler as the current user and opens its root
// folder. COM and the process security must be set up by the caller.
bool OpenRootFolder(ComPtr<ITaskService>& service, ComPtr<ITaskFolder>& root)
{
    if (FAILED(CoCreateInstance(CLSID_TaskScheduler, nullptr, CLSCTX_INPROC_SERVER,
                                IID_PPV_ARGS(&service))))
        return false;
    TextVariant none;
    if (FAILED(service->Connect(none.Get(), none.Get(), none.Get(), none.Get())))
        return false;
    Bstr rootPath(L"\\");
    return rootPath.Ok() && SUCCEEDED(service->GetFolder(rootPath.Get(), &root));
}

} // namespace

int SetAutorunTask(const wchar_t* taskName, const wchar_t* path,
                   const wchar_t* arguments, int remove, int highest)
{
    if (!taskName || !*taskName || (!remove && (!path || !*path)))
        return 1;
    ComApartment com;
    if (!com.Ok() || !SetProcessSecurity())
        return 1;

    ComPtr<ITaskService> service;
    ComPtr<ITaskFolder> root;
    Bstr name(taskName);
    if (!name.Ok() || !OpenRootFolder(service, root))
        return 1;

    root->DeleteTask(name.Get(), 0);   // it may not exist
    if (remove)
        return 0;
    return Register(service.Get(), root.Get(), name, path, arguments, highest != 0);
}

int IsAutorunTaskRegistered(const wchar_t* taskName)
{
    if (!taskName || !*taskName)
        return -1;
    ComApartment com;
    if (!com.Ok() || !SetProcessSecurity())
        return -1;
    ComPtr<ITaskService> service;
    ComPtr<ITaskFolder> root;
    Bstr name(taskName);
    if (!name.Ok() || !OpenRootFolder(service, root))
        return -1;
    ComPtr<IRegisteredTask> task;
    const HRESULT hr = root->GetTask(name.Get(), &task);
    if (SUCCEEDED(hr))
        return 1;
    return hr == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) ? 0 : -1;
}

void OverrideSchedulerIsPartial(int partial)
{
    schedulerOverride = partial < 0 ? -1 : (partial != 0);
}
