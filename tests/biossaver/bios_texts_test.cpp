// What Tessaro reads from nvflash's image and log, and what it tells the user.
#include "bios_texts.h"
#include "chip_table.h"
#include "result_message.h"
#include "tool_command.h"
#include "waiting_progress.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace tessaro;

namespace {

// `fill` bytes of 0xFF, then `text` (zero bytes allowed), then padding to `total`.
std::vector<uint8_t> Image(size_t fill, const std::string& text, size_t total = 0)
{
    // The `fill` bytes of 0xFF put the text at a chosen offset, so a case can place a marker just
    // before, across or beyond the 4096-byte mark; for example, Image(4096 - 12, ...) starts the
    // text at offset 4084.
    std::vector<uint8_t> data(fill, 0xFF);
    data.insert(data.end(), text.begin(), text.end());
    // Padding only ever grows the buffer. With `total` left at 0, the buffer ends right after the
    // text, which is how the "ends with the file" case gets a number with no zero byte after it.
    if (data.size() < total)
        data.resize(total, 0xFF);
    return data;
}

// One empty optional serves as the "nothing found" expectation in every table below.
const std::optional<std::string> kNone;

} // namespace

TEST(BiosTexts, PartNumberFromImage)
{
    using namespace std::string_literals;
    // Traced with the 9-byte "BIOS-P/N@": in "ends at 4096" the number starts at 4084 + 9 = 4093,
    // so only "P12" lies below 4096. In "marker cut at 4096" the marker starts at 4091 and would
    // end at 4100, so nothing is found. Longer numbers are cut to 20 characters.
    struct Case {
        const char* name;
        std::vector<uint8_t> image;
        std::optional<std::string> part;
    } cases[] = {
        {"at start", Image(0, "BIOS-P/N@2080-N20A\0rest"s, 65536), "2080-N20A"},
        {"inside", Image(1000, "xxBIOS-P/N@G210.0400\0"s, 8192), "G210.0400"},
        {"cut to 20", Image(10, "BIOS-P/N@ABCDEFGHIJKLMNOPQRSTUVWXYZ\0"s), "ABCDEFGHIJKLMNOPQRST"},
        {"20 exactly", Image(10, "BIOS-P/N@ABCDEFGHIJKLMNOPQRST\0"s), "ABCDEFGHIJKLMNOPQRST"},
        {"ends with the file", Image(0, "BIOS-P/N@P12"s), "P12"},
        {"ends at 4096", Image(4096 - 12, "BIOS-P/N@P12XYZ\0"s), "P12"},
        {"marker cut at 4096", Image(4096 - 5, "BIOS-P/N@P12\0"s), kNone},
        {"beyond 4096", Image(5000, "BIOS-P/N@P12\0"s), kNone},
        {"empty number", Image(0, "BIOS-P/N@\0"s), kNone},
        {"no marker", Image(0, "BIOS-P/N P12\0"s, 4096), kNone},
        {"empty file", {}, kNone},
    };
    // Each failure is labelled with the case name, so one loop over the table still shows which
    // row broke.
    for (const Case& c : cases)
        EXPECT_EQ(FindPartNumber(c.image.data(), c.image.size()), c.part) << c.name;
}

TEST(BiosTexts, ChipCodeFromLog)
{
    // "EEPROM ID (" is 11 characters. In "close at 29th" the 17-character code fills positions 12
    // to 28 and ")" lands on 29, while one more letter pushes it to 30 and the result becomes
    // nothing. A marker starting at 4090 runs past 4096 and is not found.
    struct Case {
        const char* name;
        std::vector<uint8_t> log;
        std::optional<std::string> code;
    } cases[] = {
        {"plain", Image(0, "Adapter 0\r\nEEPROM ID (EF,4014) : chip\r\n"), "EF,4014"},
        {"odd code", Image(100, "EEPROM ID (12,ABCD)"), "12,ABCD"},
        // ")" may be the 29th character counted from the "E", no later.
        {"close at 29th", Image(0, "EEPROM ID (0123456789ABCDEFG)"), "0123456789ABCDEFG"},
        {"close at 30th", Image(0, "EEPROM ID (0123456789ABCDEFGH)"), kNone},
        {"no close", Image(0, "EEPROM ID (EF,4014\r\nnext line"), kNone},
        {"cut log", Image(0, "EEPROM ID (EF,40"), kNone},
        {"empty code", Image(0, "EEPROM ID ()"), kNone},
        {"beyond 4096", Image(4090, "EEPROM ID (EF,4014)"), kNone},
        {"no marker", Image(0, "EEPROM (EF,4014)"), kNone},
        {"empty file", {}, kNone},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindChipCode(c.log.data(), c.log.size()), c.code) << c.name;
}

TEST(ChipTable, HoldsEveryChipOnceAndFindsEach)
{
    // An ASSERT stops the whole test if the count differs, so adding or removing a chip means
    // changing this number too.
    ASSERT_EQ(kFlashChipCount, 131u);
    // Every code has the form two characters, a comma, then four characters, checked by its length
    // of 7 and the comma at index 2.
    for (size_t i = 0; i < kFlashChipCount; ++i) {
        const std::string code = kFlashChips[i].code;
        ASSERT_EQ(code.size(), 7u) << code;
        EXPECT_EQ(code[2], ',') << code;
        if (i > 0) {
            // A strict less-than against the previous code checks order and uniqueness in one
            // pass, since equal neighbours fail it.
            EXPECT_LT(std::string(kFlashChips[i - 1].code), code) << "sorted, no duplicates";
        }
        // Every entry must be reachable through the lookup, not just present in the table.
        EXPECT_STREQ(FindChipCapacity(code), kFlashChips[i].capacity) << code;
    }
}

// Matching is exact: a lowercase code, a trailing space, a shortened code, an empty string and
// unknown codes all give a null pointer.
TEST(ChipTable, Lookup)
{
    struct Case {
        const char* code;
        const char* capacity;
    } cases[] = {
        {"EF,4014", "8Mb"}, {"00,FFFF", "2kb"}, {"00,10F5", "2Mb"},  {"C2,253A", "512Mb"},
        {"9D,7019", "256Mb"}, {"47,8747", "4kb"}, {"BF,2658", "8Mb"}, {"01,4014", "8Mb"},
        {"EF,9999", nullptr}, {"ef,4014", nullptr}, {"EF,4014 ", nullptr}, {"EF", nullptr},
        {"", nullptr}, {"FF,FFFF", nullptr},
    };
    for (const Case& c : cases) {
        const char* found = FindChipCapacity(c.code);
        // A null expectation is checked as a null pointer, so returning an empty string for an
        // unknown code would fail.
        if (c.capacity) {
            EXPECT_STREQ(found, c.capacity) << c.code;
        } else {
            EXPECT_EQ(found, nullptr) << c.code;
        }
    }
}

// The part line comes first, then the chip line. A known code shows its capacity from the chip
// table (C2,2534 gives 8Mb), an unknown code shows the code itself, and with nothing found the
// question is led by a lone newline.
TEST(ResultMessage, LinesForWhatWasFound)
{
    struct Case {
        std::optional<std::string> part, chip;
        const char* message;
    } cases[] = {
        {"2080-N20A", "EF,4014", "BIOS No. : 2080-N20A \n\nEEPROM Size : 8Mb\n\n** Save VGA BIOS to file ? **"},
        {"2080-N20A", "EF,9999", "BIOS No. : 2080-N20A \n\nEEPROM ID : EF,9999 \n\n** Save VGA BIOS to file ? **"},
        {"2080-N20A", kNone, "BIOS No. : 2080-N20A \n\n** Save VGA BIOS to file ? **"},
        {kNone, "C2,2534", "EEPROM Size : 8Mb\n\n** Save VGA BIOS to file ? **"},
        {kNone, kNone, "\n** Save VGA BIOS to file ? **"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResultMessage(c.part, c.chip), c.message);
}

TEST(ResultMessage, RefusedRightsAreToldFirst)
{
    // The refusal text must mention administrators, and it is put directly before the rest of the
    // message, with no separator of its own.
    const std::string refused = kRightsRefusedText;
    EXPECT_NE(refused.find("administrator"), std::string::npos);
    EXPECT_EQ(ResultMessage(kNone, kNone, true), refused + "\n** Save VGA BIOS to file ? **");
    // Whatever was found still follows (a refusal on enabling comes after the read).
    EXPECT_EQ(ResultMessage("2080-N20A", "EF,4014", true),
              refused + "BIOS No. : 2080-N20A \n\nEEPROM Size : 8Mb\n\n** Save VGA BIOS to file ? **");
    // Without a refusal the message never mentions administrators.
    EXPECT_EQ(ResultMessage("2080-N20A", "EF,4014", false).find("administrator"), std::string::npos);
}

TEST(ResultMessage, ProposedFileName)
{
    EXPECT_EQ(ProposedFileName(std::string("2080-N20A")), "2080-N20A.rom");
    EXPECT_EQ(ProposedFileName(kNone), "VGABIOS.rom");
    // An empty part number is treated like a missing one and gives the default name.
    EXPECT_EQ(ProposedFileName(std::string("")), "VGABIOS.rom");
    // Never a path, never a name the dialog refuses.
    EXPECT_EQ(ProposedFileName(std::string("..\\..\\A/B:C*?\"<>|\x01")), ".._.._A_B_C_______.rom");
}

// The argument line starts with a space so it can follow the program name directly, and both paths
// are quoted because they may hold spaces, as "T m" here does.
TEST(ToolCommand, ArgumentsNameAndAdapters)
{
    EXPECT_EQ(ToolArguments(1, L"C:\\T m\\~m0r.rom", L"C:\\T m\\~g01.log"),
              L" --index=1 --save --auto \"C:\\T m\\~m0r.rom\" --log \"C:\\T m\\~g01.log\"");
    // Only the x64 and x86 architectures have a tool name; any other architecture number gives
    // null.
    EXPECT_STREQ(ToolFileName(kArchitectureX64), L"nvflash64.exe");
    EXPECT_STREQ(ToolFileName(kArchitectureX86), L"nvflash.exe");
    EXPECT_EQ(ToolFileName(5), nullptr);   // ARM
    EXPECT_EQ(ToolFileName(12), nullptr);  // ARM64

    // The check is a case-sensitive "PCI\VEN_10DE&DEV_" prefix that needs at least one character
    // after it. Empty and null IDs both give false.
    struct Case {
        const wchar_t* id;
        bool nvidia;
    } ids[] = {
        {L"PCI\\VEN_10DE&DEV_2484&SUBSYS_146710DE&REV_A1", true},
        {L"PCI\\VEN_10DE&DEV_1C03", true},
        {L"PCI\\VEN_10DE&DEV_", false},
        {L"PCI\\VEN_1002&DEV_73BF", false},
        {L"pci\\ven_10de&dev_2484", false},
        {L"", false},
        {nullptr, false},
    };
    // A failure is labelled with the ID's length, or 0 for a null ID.
    for (const Case& c : ids)
        EXPECT_EQ(IsNvidiaHardwareId(c.id), c.nvidia) << (c.id ? std::wstring(c.id).size() : 0);
}

TEST(WaitingProgress, HoldsAt99UntilFinishedThenShows100Once)
{
    WaitingProgress progress;
    // `last` starts out true, so ASSERT_FALSE proves that Tick really writes it on each call.
    bool last = true;
    long shown = -1;
    for (int tick = 0; tick < 1000; ++tick) {
        const long value = progress.Tick(false, last);
        ASSERT_FALSE(last);
        // The value follows the tick count up to 99 and then holds there for all 1000 ticks,
        // however long the tool runs.
        ASSERT_EQ(value, tick < 99 ? tick : 99) << "tick " << tick;
        shown = value;
    }
    EXPECT_EQ(shown, 99);
    EXPECT_EQ(progress.Tick(true, last), 100);
    EXPECT_TRUE(last);

    // After a single tick, finishing jumps straight to 100.
    WaitingProgress early;   // a tool that ends at once
    early.Tick(false, last);
    EXPECT_EQ(early.Tick(true, last), 100);
    EXPECT_TRUE(last);

    EXPECT_EQ(WaitingText(37), L"Waiting...37%");
    EXPECT_EQ(WaitingText(100), L"Waiting...100%");
}
