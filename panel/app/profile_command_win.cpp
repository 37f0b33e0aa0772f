/*
 * Runs a parsed profile command in a Windows process. Usage and argument errors become message
 * boxes with their exit codes, and errors are also told on the caller's console. An apply command
 * goes to a running panel, found by its window title. When no panel is running and this process
 * wins the panel's mutex, the command goes to applyHere instead. The loop retries every 250 ms for
 * up to 20 s while a panel is busy, or while another copy holds the mutex without a window yet.
 */
#include "profile_command_win.h"

#include "profile_request_win.h"

#include <string>

namespace profilecmd {
namespace {

// How long a request waits for a panel that is starting, busy or held by
// another profile switch, and for the running panel to finish.
constexpr DWORD kFindPanelMs = 20000;
// Passed to SendToRunningPanel as the wait for the completion notice, apart from the 20 s search
// loop.
constexpr DWORD kApplyWaitMs = 60000;
constexpr DWORD kRetryMs = 250;

void WriteUtf8(HANDLE out, const std::wstring& line)
{
    // The CRLF ends each message on its own console line; the first conversion call only measures
    // the UTF-8 size.
    const std::wstring text = line + L"\r\n";
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()),
                                          nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(bytes > 0 ? bytes : 0), '\0');
    // A failed conversion writes nothing.
    if (bytes <= 0) return;
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), &utf8[0], bytes,
                        nullptr, nullptr);
    DWORD written = 0;
    WriteFile(out, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
}

} // namespace

void TellConsole(const std::wstring& line)
{
    // When the process has a standard error handle, for example one a script redirected, the text
    // goes there with no console needed.
    const HANDLE inherited = GetStdHandle(STD_ERROR_HANDLE);
    if (inherited && inherited != INVALID_HANDLE_VALUE) {
        WriteUtf8(inherited, L"Mirvale: " + line);
        return;
    }
    // Otherwise it borrows the parent's console; a caller without one hears nothing. FreeConsole
    // detaches again afterwards.
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
    const HANDLE console = CreateFileW(L"CONOUT$", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr,
                                       OPEN_EXISTING, 0, nullptr);
    if (console != INVALID_HANDLE_VALUE) {
        WriteUtf8(console, L"Mirvale: " + line);
        CloseHandle(console);
    }
    FreeConsole();
}

int RunProfileCommand(const Command& command, const InstanceNames& names,
                      const std::function<int()>& applyHere)
{
    if (command.kind == Kind::kUsage) {
        MessageBoxW(nullptr, UsageText(), kBoxCaption, MB_OK | MB_ICONINFORMATION);
        // Showing the usage counts as success, exit code 0.
        return kExitApplied;
    }
    if (command.kind == Kind::kError) {
        // The box shows the error followed by the usage, while the console gets only the one-line
        // error.
        const std::wstring text = command.error + L"\n\n" + UsageText();
        TellConsole(command.error);
        MessageBoxW(nullptr, text.c_str(), kBoxCaption, MB_OK | MB_ICONERROR);
        return kExitBadArguments;
    }
    // Any other kind reaching here, such as kNone, is reported as bad arguments.
    if (command.kind != Kind::kApply) return kExitBadArguments;

    std::wstring lastWhy = L"Another copy of the panel is starting and does not answer yet.";
    // Elapsed time is taken as an unsigned DWORD difference, which stays correct across the tick
    // counter's wraparound.
    const DWORD start = GetTickCount();
    do {
        // A running panel applies it itself: one process on the card.
        if (HWND panel = FindWindowW(L"#32770", names.windowTitle)) {
            const profilerequest::SendResult sent =
                profilerequest::SendToRunningPanel(panel, command, kApplyWaitMs);
            // Only a busy answer retries; any other outcome, success or failure, ends the command
            // with the panel's exit code.
            if (!sent.busy) {
                if (sent.exitCode != kExitApplied) TellConsole(sent.message);
                return sent.exitCode;
            }
            lastWhy = sent.message;
        } else {
            // When the mutex already existed, this process does not own it: another copy is
            // starting or applying, so the loop waits for its window or its end.
            HANDLE mutex = CreateMutexW(nullptr, TRUE, names.mutexName);
            const bool ours = mutex && GetLastError() != ERROR_ALREADY_EXISTS;
            if (ours) {
                // applyHere runs while the mutex is held, and the mutex is released and closed
                // only after it returns.
                const int code = applyHere();
                ReleaseMutex(mutex);
                CloseHandle(mutex);
                return code;
            }
            if (mutex) CloseHandle(mutex);
        }
        Sleep(kRetryMs);
    } while (GetTickCount() - start < kFindPanelMs);
    // After 20 s without an outcome, the last reason is told: a busy message, or the default one
    // about a copy that is still starting.
    TellConsole(lastWhy);
    return kExitNotApplied;
}

} // namespace profilecmd
