// Tessaro: saves the video BIOS of one NVIDIA card through nvflash.
#include "command_line.h"
#include "dll_search_win.h"
#include "earlier_run_win.h"
#include "main_window_win.h"
#include "program_log_win.h"
#include "resource.h"

#include <windows.h>

#include <string>

namespace {

std::wstring LoadText(HINSTANCE instance, UINT id)
{
    const wchar_t* text = nullptr;
    // With a buffer size of zero, LoadStringW returns a read-only pointer into the resource and
    // the text's length. That text need not end in a zero, so the length is passed explicitly.
    const int length = LoadStringW(instance, id, reinterpret_cast<LPWSTR>(&text), 0);
    return length > 0 ? std::wstring(text, length) : std::wstring();
}

bool RegisterMainClass(HINSTANCE instance, const wchar_t* className)
{
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &tessaro::MainWindow::Proc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(IDI_TESSARO));
    wc.hIconSm = LoadIconW(instance, MAKEINTRESOURCEW(IDI_TESSARO_SMALL));
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = className;
    return RegisterClassExW(&wc) != 0;
}

// Cancelling the warning returns 0 with nothing changed. Otherwise the loop runs until the main
// window's WM_DESTROY posts the quit message.
int Run(HINSTANCE instance, int cardIndex, const std::wstring& caption, const std::wstring& className)
{
    static const wchar_t kWarning[] =
        L"VGA BIOS loading procedure.\n\nThis might take several minutes.\n\n"
        L"Do not turn off the system !\n";
    if (MessageBoxW(nullptr, kWarning, caption.c_str(), MB_ICONWARNING | MB_OKCANCEL) != IDOK)
        return 0;

    tessaro::MainWindow window(instance, cardIndex, caption);
    if (!window.Create(className.c_str()))
        return 1;
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        // Fetched for every message because the waiting window is created and destroyed while the
        // loop runs. Its messages go through IsDialogMessageW so that its dialog keys work.
        HWND waiting = window.WaitingHandle();
        if (waiting && IsDialogMessageW(waiting, &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int)
{
    diag::LoadDllsFromSystemOnly();
    diag::ProgramLog log(L"Tessaro", commandLine);
    const int cardIndex = cmdline::ParseBiosSaverGpuIndex(commandLine);
    const std::wstring caption = LoadText(instance, IDS_CAPTION);
    const std::wstring className = LoadText(instance, IDS_WINDOW_CLASS);
    // Missing resource texts or a failed class registration end with 1 before the mutex is taken.
    if (caption.empty() || className.empty() || !RegisterMainClass(instance, className.c_str()))
        return 1;

    // The named mutex is owned from creation, so only the first copy proceeds. A later copy sees
    // ERROR_ALREADY_EXISTS and ends with 0 before putting any earlier run right or showing the
    // warning.
    HANDLE mutex = CreateMutexW(nullptr, TRUE, caption.c_str());
    if (!mutex)
        return 1;
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        diag::LogLine("start", "another copy runs: this one ends");
        CloseHandle(mutex);
        return 0;
    }
    // Before the warning: adapters an earlier run left off must not wait
    // for the user's answer.
    tessaro::PutRightEarlierRun();
    const int result = Run(instance, cardIndex, caption, className);
    // Released only after the message loop ends, so a second copy stays shut out for the whole
    // run.
    ReleaseMutex(mutex);
    CloseHandle(mutex);
    return result;
}
