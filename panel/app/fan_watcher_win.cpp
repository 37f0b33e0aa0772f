#include "fan_watcher_win.h"

#include "command_line.h"
#include "fan_modes.h"
#include "gpu_table.h"
#include "module_path.h"
#include "program_log.h"

#include <cwchar>
#include <string>

namespace fanmodes {
namespace {

// The watcher looks every kPollMs and gives the panel kAnswerMs to answer;
// a panel silent for kHangMs counts as hung. The fans are thus back on
// automatic within 2 s of the end or the hang.
constexpr DWORD kPollMs = 200;
constexpr UINT kAnswerMs = 400;
constexpr ULONGLONG kHangMs = 1400;
constexpr DWORD kQuietEndWaitMs = 2000;

std::wstring QuitEventName(unsigned long panelProcessId)
{
    return L"Local\\MirvaleFanWatchQuit." + std::to_wstring(panelProcessId);
}

void ReleaseFans(const wchar_t* company, const wchar_t* app, const char* why)
{
    diag::LogLine("fans", "the panel %s: fans on its curve go back to automatic", why);
    if (InitializeNvAPI() > 0) ReleasePanelCurves(company, app);
    ShutdownNvAPI();
}

} // namespace

bool FanWatcher::Start(HWND panel)
{
    if (Running()) return true;
    Stop();
    const DWORD self = GetCurrentProcessId();
    quit_.Reset(CreateEventW(nullptr, TRUE, FALSE, QuitEventName(self).c_str()));
    if (!quit_) return false;
    ResetEvent(quit_.Get());   // one left set by an earlier watcher of this panel
    const std::wstring exe = RunningExecutablePath();
    std::wstring line = L"\"" + exe + L"\" " +
                        cmdline::FanWatchArguments(self, static_cast<uint64_t>(reinterpret_cast<uintptr_t>(panel)));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(exe.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started)) {
        diag::LogLine("fans", "the fan watcher did not start (error %lu)", GetLastError());
        quit_.Reset();
        return false;
    }
    CloseHandle(started.hThread);
    process_.Reset(started.hProcess);
    return true;
}

void FanWatcher::Stop()
{
    if (process_) {
        SetEvent(quit_.Get());
        if (WaitForSingleObject(process_.Get(), kQuietEndWaitMs) != WAIT_OBJECT_0)
            TerminateProcess(process_.Get(), 1);   // our own child, stuck: it must not outlive the panel's say
    }
    process_.Reset();
    quit_.Reset();
}

bool FanWatcher::Running() const
{
    return process_ && WaitForSingleObject(process_.Get(), 0) == WAIT_TIMEOUT;
}

int RunFanWatch(unsigned long panelProcessId, HWND panelWindow, const wchar_t* company, const wchar_t* app)
{
    skin::UniqueHandle panel(OpenProcess(SYNCHRONIZE, FALSE, panelProcessId));
    if (!panel) {
        // Ended before the watcher looked: nothing released the fans.
        ReleaseFans(company, app, "ended before its watcher started");
        return 0;
    }
    skin::UniqueHandle quit(OpenEventW(SYNCHRONIZE, FALSE, QuitEventName(panelProcessId).c_str()));
    const HANDLE waits[2] = {panel.Get(), quit.Get()};
    const DWORD waitCount = quit ? 2 : 1;
    ULONGLONG lastAnswer = GetTickCount64();
    bool released = false;
    for (;;) {
        const DWORD woken = WaitForMultipleObjects(waitCount, waits, FALSE, kPollMs);
        if (woken == WAIT_OBJECT_0 + 1) return 0;   // the panel's clean word: the fans are its own
        if (woken == WAIT_OBJECT_0) {
            ReleaseFans(company, app, "ended without its clean exit");
            return 0;
        }
        if (woken != WAIT_TIMEOUT) {
            ReleaseFans(company, app, "cannot be watched");
            return 1;
        }
        DWORD_PTR ignored = 0;
        if (SendMessageTimeoutW(panelWindow, WM_NULL, 0, 0, SMTO_ABORTIFHUNG | SMTO_BLOCK, kAnswerMs, &ignored)) {
            // It answers again: its curve timer takes the fans back itself.
            lastAnswer = GetTickCount64();
            released = false;
        } else if (!released && GetTickCount64() - lastAnswer >= kHangMs) {
            ReleaseFans(company, app, "stopped answering");
            released = true;
        }
    }
}

} // namespace fanmodes
