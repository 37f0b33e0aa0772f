// The log's line format: stamp, IDs, category and text, cleaned and cut.
#include <gtest/gtest.h>

#include "log_line.h"

#include <string>

using diag::FormatLogLine;
using diag::kMaxLogLineLength;
using diag::LogStamp;

namespace {

// A fixed stamp makes every expected line exact; the fields come out zero-padded, e.g. hour 9 and
// minute 5 give "09:05", millisecond 42 gives ".042", and the IDs appear as "1234/56".
LogStamp Stamp()
{
    LogStamp stamp;
    stamp.year = 2026;
    stamp.month = 12;
    stamp.day = 7;
    stamp.hour = 9;
    stamp.minute = 5;
    stamp.second = 3;
    stamp.millisecond = 42;
    stamp.processId = 1234;
    stamp.threadId = 56;
    return stamp;
}

// Gives the formatter one byte more than the longest line so the terminating NUL fits, checks that
// the returned length lands on that NUL, and returns the text without it.
std::string Line(const char* category, const char* text, const LogStamp& stamp = Stamp())
{
    char out[kMaxLogLineLength + 1];
    const size_t length = FormatLogLine(out, sizeof out, stamp, category, text);
    EXPECT_EQ(out[length], '\0');
    return std::string(out, length);
}

} // namespace

TEST(LogLine, StampIdsCategoryAndTextEndWithCrLf)
{
    EXPECT_EQ(Line("driver", "GetFullNameNvAPI: status -5"),
              "2026-12-07 09:05:03.042 1234/56 driver: GetFullNameNvAPI: status -5\r\n");
    // Null category and null text are written as empty strings, and the ": " separator and CRLF
    // are still there.
    EXPECT_EQ(Line(nullptr, nullptr), "2026-12-07 09:05:03.042 1234/56 : \r\n");
}

TEST(LogLine, ControlCharactersNeverBreakTheLine)
{
    // CR and LF each become '?', a tab becomes a space, other control bytes including DEL become
    // '?', and the bytes of UTF-8 multibyte characters pass through untouched.
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"two\r\nlines", "two??lines"},
        {"tab\there", "tab here"},
        {"bell\x07 del\x7F", "bell? del?"},
        {"caf\xC3\xA9 stays UTF-8", "caf\xC3\xA9 stays UTF-8"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Line("x", c.text), std::string("2026-12-07 09:05:03.042 1234/56 x: ") + c.expected + "\r\n")
            << c.text;
    // The category is cleaned by the same rule as the text, so a newline in it cannot split the
    // line either.
    EXPECT_EQ(Line("a\nb", "t"), "2026-12-07 09:05:03.042 1234/56 a?b: t\r\n");
}

TEST(LogLine, LongTextIsCutAtACharacterBoundary)
{
    // Each cut point falls on a different byte of the three-byte characters.
    for (size_t lead = 0; lead < 3; ++lead) {
        // Zero, one or two leading 'a's shift the three-byte characters, so the length limit falls
        // on each of their three byte positions in turn.
        std::string text(lead, 'a');
        while (text.size() < 2 * kMaxLogLineLength) text += "\xE2\x82\xAC";   // the euro sign
        const std::string line = Line("cut", text.c_str());
        ASSERT_LE(line.size(), kMaxLogLineLength) << lead;
        // A cut may leave the line up to four bytes short of the limit, because a partial
        // character is dropped rather than split; the line then ends with "..." before CRLF.
        EXPECT_GE(line.size(), kMaxLogLineLength - 4) << lead;
        EXPECT_EQ(line.substr(line.size() - 5), "...\r\n") << lead;
        // What comes before the cut is whole characters.
        const std::string kept = line.substr(0, line.size() - 5);
        // Counts the bytes kept after "cut: " and the leading 'a's; a multiple of 3 means only
        // whole euro signs survived.
        const size_t euros = kept.size() - kept.find("cut: ") - 5 - lead;
        EXPECT_EQ(euros % 3, 0u) << lead;
    }
}

TEST(LogLine, RefusesABufferTooSmallAndSurvivesAbsurdStamps)
{
    // A buffer of exactly kMaxLogLineLength bytes has no room for the NUL after a line of maximum
    // length, so it is refused with 0, as a null buffer is.
    char small[kMaxLogLineLength];
    EXPECT_EQ(FormatLogLine(small, sizeof small, Stamp(), "x", "y"), 0u);
    EXPECT_EQ(FormatLogLine(nullptr, 1000, Stamp(), "x", "y"), 0u);

    // Extreme year and millisecond values widen their fields; the line must still fit the maximum
    // and end with CRLF, so the 600-byte text gets cut instead.
    LogStamp absurd = Stamp();
    absurd.year = -2147483647;
    absurd.millisecond = 2147483647;
    const std::string line = Line("x", std::string(600, 'z').c_str(), absurd);
    EXPECT_LE(line.size(), kMaxLogLineLength);
    EXPECT_EQ(line.substr(line.size() - 2), "\r\n");
}
