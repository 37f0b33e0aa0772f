// Closes the suite's running programs before the installer replaces or
// removes their files, which stay locked while they run. The installer
// carries this tool and runs it from its temporary folder.
//
// Every program is first asked politely, as its own close command does, so
// its close sequence runs (the panel's Restore All and driver clean-up, the
// scanner's stop request). A scanner that has not ended by the deadline is
// ended. The panel, the firmware updater and the BIOS saver are never ended
// from outside: the panel may be putting the card back, the updater may be
// half-way through the controller's flash and the saver may have the display
// adapters switched off. The installer asks the user about those instead.
//
// Exit code: a bit for each program still running afterwards (1 panel,
// 2 zentrac, 4 Halvex, 8 Tessaro); 0 when none runs.
//   close_programs.exe [/WAIT=seconds]   (default 30)
#include "process_utils.h"
#include "win_owners.h"

#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <vector>

namespace {

struct Program {
    const wchar_t* exeName;
    // Only top-level dialogs with this title get the close request (null:
    // every visible top-level window of the program).
    const wchar_t* dialogTitle;
    // A message-only window of this class that runs the program (or null).
    const wchar_t* messageWindowClass;
    bool mayEnd;   // ended when it outlives the deadline
    int bit;
};

// The panel's other windows (wait box, warning box, tray) are its own to
// close; its Quit is WM_CLOSE to the main dialog.
const Program kPrograms[] = {
    {L"Mirvale.exe", L"Kestrovan", nullptr, false, 1},
    {L"zentrac.exe", nullptr, nullptr, true, 2},
    {L"Halvex.exe", nullptr, nullptr, false, 4},
    {L"Tessaro.exe", nullptr, L"TESSARO", false, 8},
};

constexpr DWORD kDefaultWaitSeconds = 30;
constexpr DWORD kLookAgainMs = 1000;
constexpr UINT kEndedExitCode = 9;

bool IsDialogTitled(HWND window, const wchar_t* title)
{
    wchar_t className[16] = {};
    wchar_t text[64] = {};
    GetClassNameW(window, className, 16);
    GetWindowTextW(window, text, 64);
    return lstrcmpW(className, L"#32770") == 0 && lstrcmpW(text, title) == 0;
}

struct WindowSearch {
    DWORD processId;
    const Program* program;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectTopLevel(HWND window, LPARAM param)
{
    auto* search = reinterpret_cast<WindowSearch*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != search->processId)
        return TRUE;
    const wchar_t* title = search->program->dialogTitle;
    if (title ? IsDialogTitled(window, title) : IsWindowVisible(window) != FALSE)
        search->found.push_back(window);
    return TRUE;
}

// The windows of one process that are asked to close.
std::vector<HWND> WindowsToClose(DWORD processId, const Program& program)
{
    WindowSearch search{processId, &program, {}};
    EnumWindows(&CollectTopLevel, reinterpret_cast<LPARAM>(&search));
    if (program.messageWindowClass) {
        HWND window = nullptr;
        while ((window = FindWindowExW(HWND_MESSAGE, window, program.messageWindowClass, nullptr))) {
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner == processId)
                search.found.push_back(window);
        }
    }
    return search.found;
}

struct Running {
    const Program* program;
    DWORD processId;
    skin::UniqueHandle process;   // null when it may not be opened to wait on
};

bool HasEnded(const Running& one)
{
    if (one.process)
        return WaitForSingleObject(one.process.Get(), 0) == WAIT_OBJECT_0;
    return IsProcessAbsent(one.program->exeName) != 0;
}

// Each window is asked once: the panel's Quit must not start twice, and an
// updater that refuses to close while it writes the flash says so in a box
// of its own, which is closed, not answered with a new request. A program
// may open a new box after one is closed (the updater's tools check comes
// back ten times): new windows are asked as they appear.
void AskToClose(const Running& one, std::vector<HWND>& asked)
{
    for (HWND window : WindowsToClose(one.processId, *one.program)) {
        if (std::find(asked.begin(), asked.end(), window) != asked.end())
            continue;
        asked.push_back(window);
        PostMessageW(window, WM_CLOSE, 0, 0);
    }
}

DWORD WaitSeconds(const wchar_t* commandLine)
{
    for (const wchar_t* at = commandLine; at && *at; ++at)
        if (_wcsnicmp(at, L"/WAIT=", 6) == 0)
            return static_cast<DWORD>(_wtoi(at + 6));
    return kDefaultWaitSeconds;
}

} // namespace

// A windows program: run by the installer, it shows no console.
int WINAPI wWinMain(HINSTANCE, HINSTANCE, wchar_t* commandLine, int)
{
    const DWORD waitMs = WaitSeconds(commandLine) * 1000;
    const DWORD start = GetTickCount();

    std::vector<Running> running;
    std::vector<HWND> asked;
    for (const Program& program : kPrograms) {
        for (unsigned long id : ProcessIdsByName(program.exeName)) {
            skin::UniqueHandle process(OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, id));
            if (!process)
                process.Reset(OpenProcess(SYNCHRONIZE, FALSE, id));
            running.push_back({&program, id, std::move(process)});
            AskToClose(running.back(), asked);
        }
    }

    for (;;) {
        bool anyLeft = false;
        for (const Running& one : running)
            anyLeft = anyLeft || !HasEnded(one);
        if (!anyLeft || GetTickCount() - start >= waitMs)
            break;
        Sleep(kLookAgainMs);
        for (const Running& one : running)
            if (!HasEnded(one))
                AskToClose(one, asked);
    }

    int stillRunning = 0;
    for (const Running& one : running) {
        if (HasEnded(one))
            continue;
        if (one.program->mayEnd && one.process &&
            TerminateProcess(one.process.Get(), kEndedExitCode) &&
            WaitForSingleObject(one.process.Get(), 5000) == WAIT_OBJECT_0)
            continue;
        stillRunning |= one.program->bit;
    }
    return stillRunning;
}
