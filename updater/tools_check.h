// The check for other graphics-card tools before the upgrade: they may drive
// the lighting bus at the same time. The user is asked to close them, up to
// ten times; on the tenth request the panels among them are ended. Portable:
// the processes and the message box are reached through ToolsCheckHost.
#pragma once

namespace halvex {

struct ToolName {
    const wchar_t* namePart;   // compared with executable file names, ignoring case
    bool endOnLastRound;       // ended on the tenth request; the others never are
};

// In the order they are looked for.
constexpr ToolName kOtherTools[] = {
    {L"PrecisionX", false},
    {L"MSIAfterburner", false},
    {L"Sollane", true},
    {L"Mirvale", true},
    {L"GPU-Z", true},
};
constexpr int kToolsCheckRounds = 10;
constexpr int kToolsCheckWaitMs = 1000;

class ToolsCheckHost {
public:
    virtual ~ToolsCheckHost() = default;
    virtual void ShowCloseToolsMessage() = 0;
    virtual void Pause(int milliseconds) = 0;
    // True when a process whose executable file name contains namePart runs.
    virtual bool IsToolRunning(const wchar_t* namePart) = 0;
    // Ends every such process.
    virtual void EndTool(const wchar_t* namePart) = 0;
};

struct ToolsCheckResult {
    int rounds = 0;                   // messages shown
    const wchar_t* running = nullptr; // the tool still found after the last round, or null
    const wchar_t* ended = nullptr;   // the tool ended on the last round, or null
};

ToolsCheckResult RunToolsCheck(ToolsCheckHost& host);

} // namespace halvex
