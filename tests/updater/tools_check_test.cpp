// The other-tools check: how many times the user is asked, what is ended.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tools_check.h"

namespace halvex {
namespace {

class FakeProcesses : public ToolsCheckHost {
public:
    std::set<std::wstring> running;
    int closeAfterMessages = -1;   // the user closes everything after this many messages
    int messages = 0;
    std::vector<int> pauses;
    std::vector<std::wstring> ended;

    void ShowCloseToolsMessage() override
    {
        ++messages;
        if (messages == closeAfterMessages) running.clear();
    }
    void Pause(int milliseconds) override { pauses.push_back(milliseconds); }
    bool IsToolRunning(const wchar_t* namePart) override { return running.count(namePart) != 0; }
    void EndTool(const wchar_t* namePart) override
    {
        ended.push_back(namePart);
        running.erase(namePart);
    }
};

TEST(UpdaterToolsCheck, RoundsAndEndings)
{
    struct Case {
        std::set<std::wstring> running;
        int closeAfter;
        int rounds;
        std::vector<std::wstring> ended;
        const wchar_t* stillRunning;
    };
    const Case cases[] = {
        {{}, -1, 1, {}, nullptr},                                  // asked once, nothing found
        {{L"GPU-Z"}, -1, 10, {L"GPU-Z"}, nullptr},                 // ended on the tenth round
        {{L"Mirvale"}, -1, 10, {L"Mirvale"}, nullptr},
        {{L"Sollane"}, -1, 10, {L"Sollane"}, nullptr},
        {{L"MSIAfterburner"}, -1, 10, {}, L"MSIAfterburner"},       // never ended
        {{L"PrecisionX"}, -1, 10, {}, L"PrecisionX"},
        {{L"PrecisionX", L"GPU-Z"}, -1, 10, {}, L"PrecisionX"},    // the first hit decides
        {{L"Mirvale", L"GPU-Z"}, -1, 10, {L"Mirvale"}, nullptr},
        {{L"GPU-Z"}, 3, 3, {}, nullptr},                           // closed by the user meanwhile
    };
    for (const Case& c : cases) {
        FakeProcesses host;
        host.running = c.running;
        host.closeAfterMessages = c.closeAfter;
        const ToolsCheckResult result = RunToolsCheck(host);
        EXPECT_EQ(result.rounds, c.rounds);
        EXPECT_EQ(host.messages, c.rounds);
        EXPECT_EQ(host.pauses, std::vector<int>(c.rounds, 1000));
        EXPECT_EQ(host.ended, c.ended);
        EXPECT_EQ(result.running ? std::wstring(result.running) : L"",
                  c.stillRunning ? std::wstring(c.stillRunning) : L"");
    }
}

} // namespace
} // namespace halvex
