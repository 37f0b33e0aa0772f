/*
 * Asks for the listed tools to be closed in up to kToolsCheckRounds rounds. Each round shows the
 * message, waits, then looks for the first listed tool still running. The check stops at the first
 * round that finds none. On the last round only that first tool found is ended, and only if it is
 * marked for it.
 */
#include "tools_check.h"

namespace halvex {

ToolsCheckResult RunToolsCheck(ToolsCheckHost& host)
{
    ToolsCheckResult result;
    for (int round = 1; round <= kToolsCheckRounds; ++round) {
        result.rounds = round;
        host.ShowCloseToolsMessage();
        host.Pause(kToolsCheckWaitMs);
        const ToolName* hit = nullptr;
        for (const ToolName& tool : kOtherTools) {
            if (host.IsToolRunning(tool.namePart)) {
                hit = &tool;
                break;
            }
        }
        result.running = hit ? hit->namePart : nullptr;
        if (!hit)
            break;
        if (round == kToolsCheckRounds && hit->endOnLastRound) {
            host.EndTool(hit->namePart);
            result.ended = hit->namePart;
            result.running = nullptr;
        }
    }
    return result;
}

} // namespace halvex
