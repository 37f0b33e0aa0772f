/*
 * Connects the portable tools check to this machine: warning box, sleep, and the process helpers
 * that look for or end a tool. CheckOtherTools runs the whole check.
 */
#include "tools_check_win.h"

#include "halvex_texts.h"
#include "process_utils.h"

namespace halvex {
namespace {

class ProcessHost : public ToolsCheckHost {
public:
    explicit ProcessHost(HWND owner) : owner_(owner) {}
    void ShowCloseToolsMessage() override
    {
        // The box is modal, so each round waits for OK before its pause begins.
        MessageBoxW(owner_, kCloseToolsText, kWarningCaption, MB_OK | MB_ICONINFORMATION);
    }
    void Pause(int milliseconds) override { Sleep(static_cast<DWORD>(milliseconds)); }
    bool IsToolRunning(const wchar_t* namePart) override { return IsProcessNamePartAbsent(namePart) == 0; }
    void EndTool(const wchar_t* namePart) override { TerminateProcessesWithNamePart(namePart); }

private:
    HWND owner_;
};

} // namespace

ToolsCheckResult CheckOtherTools(HWND owner)
{
    ProcessHost host(owner);
    return RunToolsCheck(host);
}

} // namespace halvex
