/*
 * Runs a program elevated through the shell's runas verb, hidden and without shell error dialogs,
 * then waits a bounded time for its exit code. The last error tells a cancelled prompt apart from
 * other start failures.
 */
#include "elevated_run.h"

#include <shellapi.h>

#include "win_owners.h"

ElevatedRunResult RunElevatedAndWait(HWND owner, const wchar_t* exePath,
                                     const wchar_t* arguments, DWORD waitMs)
{
    SHELLEXECUTEINFOW info = {};
    info.cbSize = sizeof(info);
    // No asynchronous start: the process handle is wanted at once.
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
    info.hwnd = owner;
    info.lpVerb = L"runas";
    info.lpFile = exePath;
    info.lpParameters = arguments;
    info.nShow = SW_HIDE;
    // An empty or null path is refused before the shell is asked, so no prompt appears.
    if (!exePath || !*exePath)
        return {ElevatedOutcome::NotStarted, 0};
    if (!ShellExecuteExW(&info))
        return {GetLastError() == ERROR_CANCELLED ? ElevatedOutcome::Declined
                                                  : ElevatedOutcome::NotStarted, 0};
    const skin::UniqueHandle process(info.hProcess);
    if (!process)   // started through something that gives no process (DDE)
        return {ElevatedOutcome::Finished, STILL_ACTIVE};
    // Stays STILL_ACTIVE when the wait runs out, which the caller reads as still running.
    DWORD code = STILL_ACTIVE;
    if (WaitForSingleObject(process.Get(), waitMs) == WAIT_OBJECT_0)
        GetExitCodeProcess(process.Get(), &code);
    return {ElevatedOutcome::Finished, code};
}
