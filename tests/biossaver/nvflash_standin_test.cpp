// The nvflash stand-in understands exactly what Tessaro sends, and its log
// gives Tessaro the chip code back.
#include "bios_texts.h"
#include "flash_args.h"
#include "flash_log.h"
#include "tool_command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using nvflash::FlashArgs;

// Windows splitting rules: whitespace separates arguments, quotes group text and join it to
// neighbouring characters ("ab\"c d\"e" gives "abc de"), and "" gives an empty argument.
// Backslashes stay literal unless they precede a quote: a pair before a quote becomes one
// backslash, and a backslash-quote gives a literal quote.
TEST(NvflashStandin, SplitsLikeWindows)
{
    struct Case {
        const wchar_t* line;
        std::vector<std::wstring> args;
    } cases[] = {
        {L"", {}},
        {L"  a  b\tc ", {L"a", L"b", L"c"}},
        {L"\"C:\\Program Files\\x.exe\" --log \"a b.log\"", {L"C:\\Program Files\\x.exe", L"--log", L"a b.log"}},
        {L"C:\\dir\\ \"x\\\\\" y", {L"C:\\dir\\", L"x\\", L"y"}},
        {L"a\\\"b \"c\\\"d\"", {L"a\"b", L"c\"d"}},
        {L"\"\" x", {L"", L"x"}},
        {L"ab\"c d\"e", {L"abc de"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nvflash::SplitCommandLine(c.line), c.args) << std::wstring(c.line).size();
}

TEST(NvflashStandin, ParsesWhatTessaroSends)
{
    const std::wstring image = L"C:\\users\\me\\Temp\\~tsr0a1b\\~m0r.rom";
    const std::wstring log = L"C:\\users\\me\\Temp\\~tsr0a1b\\~g01.log";
    // The same arguments are parsed with no prefix and with a quoted program path in front, and
    // must give the same index, save flag and paths either way.
    for (const std::wstring& prefix : {std::wstring(), std::wstring(L"\"C:\\t m\\nvflash64.exe\"")}) {
        FlashArgs args;
        std::string error;
        ASSERT_TRUE(nvflash::ParseFlashArgs(prefix + tessaro::ToolArguments(7, image, log), &args, &error))
            << error;
        EXPECT_EQ(args.index, 7);
        EXPECT_TRUE(args.save);
        EXPECT_EQ(args.image, image);
        EXPECT_EQ(args.log, log);
    }
}

TEST(NvflashStandin, RefusesWhatItCannotDo)
{
    const wchar_t* bad[] = {
        L"",                                   // nothing to do
        L"x.exe --index=0 --log l.txt",        // no --save
        L"x.exe --save --auto",                // no image
        L"x.exe --index=a --save i.rom",       // bad index
        L"x.exe --index=-1 --save i.rom",
        L"x.exe --save i.rom --log",           // --log without a file
        L"x.exe --save i.rom --protectoff",    // unknown option
        L"x.exe --save i.rom j.rom",           // two images
    };
    // Each refused line must return false and also leave a non-empty error text.
    for (const wchar_t* line : bad) {
        FlashArgs args;
        std::string error;
        EXPECT_FALSE(nvflash::ParseFlashArgs(line, &args, &error)) << std::wstring(line).size();
        EXPECT_FALSE(error.empty());
    }
}

TEST(NvflashStandin, LogCarriesTheChipCodeTessaroReads)
{
    // The log written here is fed to the program's own reader, so any change on either side of the
    // log format shows up in this test.
    const std::string log = nvflash::SavedLog(1, "EF,4014", 1u << 20, "C:\\x.rom");
    const auto code = tessaro::FindChipCode(reinterpret_cast<const uint8_t*>(log.data()), log.size());
    EXPECT_EQ(code, std::optional<std::string>("EF,4014"));

    const std::string error = nvflash::NoCardLog(3, 2);
    EXPECT_NE(error.find("ERROR"), std::string::npos);
    // The log for no card carries "ERROR" and no chip code.
    EXPECT_EQ(tessaro::FindChipCode(reinterpret_cast<const uint8_t*>(error.data()), error.size()),
              std::nullopt);
}
