/*
 * Checks the command-line parsers of the panel, the updater, the scanner and the BIOS saver
 * against tables of lines and their expected results. Each GPU row goes through both the narrow
 * and the wide overload of every parser, so the two must agree. The rows fix observable rules:
 * "/Gn" yields n-1 for n from 2 to 99, with "/G0", "/G1" and no switch all yielding 0. The panel
 * reads only a fixed prefix of the line, and the fan-watch switch is accepted only when it is the
 * entire line.
 */
#include "command_line.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>

namespace {

// Expected gpuIndex of each program for one ASCII line; the saver column differs from the others
// only where the switch is lowercase.
struct GpuCase {
    const char* line;
    int panel, updater, scanner, saver;
};

// One row per line: the GPU index each program takes from it.
const GpuCase kGpuCases[] = {
    {"",                 0, 0, 0, 0},
    {"/G1",              0, 0, 0, 0},
    {"/G0",              0, 0, 0, 0},
    {"/G2",              1, 1, 1, 1},
    {"/g3",              2, 2, 2, 0},   // the saver alone is case-sensitive
    {"/G12",            11, 11, 11, 11}, // "/G1" is not a candidate
    {"/G21",            20, 20, 20, 20}, // "/G2" matches first, "/G21" later
    {"/G23",            22, 22, 22, 22},
    {"/G99",            98, 98, 98, 98},
    {"/G100",            9, 9, 9, 9},   // contains "/G10"; 100 is out of range
    {"/G7 /G3",          6, 6, 6, 6},   // the largest n present wins, not the last written
    {"/G3 /g7",          6, 6, 6, 2},
    {"x/G5y",            4, 4, 4, 4},   // found anywhere in the text
    {"/G",               0, 0, 0, 0},
    {"/ G5",             0, 0, 0, 0},
    {"\"C:\\x.exe\" /G4",3, 3, 3, 3},
};

TEST(CommandLine, GpuSwitchOfEveryProgram)
{
    for (const GpuCase& c : kGpuCases) {
        SCOPED_TRACE(c.line);
        // Widens byte by byte, which is exact only because every table line is ASCII.
        const std::wstring wide(c.line, c.line + std::char_traits<char>::length(c.line));
        EXPECT_EQ(cmdline::ParsePanelCommandLine(c.line).gpuIndex, c.panel);
        EXPECT_EQ(cmdline::ParsePanelCommandLine(wide.c_str()).gpuIndex, c.panel);
        EXPECT_EQ(cmdline::ParseUpdaterCommandLine(c.line).gpuIndex, c.updater);
        EXPECT_EQ(cmdline::ParseUpdaterCommandLine(wide.c_str()).gpuIndex, c.updater);
        EXPECT_EQ(cmdline::ParseScannerGpuIndex(c.line), c.scanner);
        EXPECT_EQ(cmdline::ParseScannerGpuIndex(wide.c_str()), c.scanner);
        EXPECT_EQ(cmdline::ParseBiosSaverGpuIndex(c.line), c.saver);
        EXPECT_EQ(cmdline::ParseBiosSaverGpuIndex(wide.c_str()), c.saver);
    }
}

// A null pointer of either character type must parse like an empty line: index 0 and every flag
// false.
TEST(CommandLine, NullLineReadsAsEmpty)
{
    const char* none = nullptr;
    const wchar_t* wnone = nullptr;
    EXPECT_EQ(cmdline::ParsePanelCommandLine(none).gpuIndex, 0);
    EXPECT_FALSE(cmdline::ParsePanelCommandLine(wnone).startHidden);
    EXPECT_EQ(cmdline::ParseUpdaterCommandLine(none).imageOverride, 0);
    EXPECT_EQ(cmdline::ParseScannerGpuIndex(wnone), 0);
    EXPECT_EQ(cmdline::ParseBiosSaverGpuIndex(none), 0);
}

// The panel looks at the first 259 characters only; the companions at all.
TEST(CommandLine, PanelIgnoresTextBeyond259Characters)
{
    // The pad leaves three characters for the switch, so "inside" is exactly kPanelExaminedChars
    // long; at 259 that is 256 spaces followed by "/G5".
    const std::string pad(cmdline::kPanelExaminedChars - 3, ' ');
    const std::string inside = pad + "/G5";    // "5" is character 259
    const std::string cut = pad + " /G5";      // "5" is character 260
    // 256 + 4 spaces put "/A" at characters 261 and 262, wholly past the panel's limit, while the
    // companions still find "/G5" and return 4.
    const std::string beyond = pad + "    /A /G5";
    EXPECT_EQ(cmdline::ParsePanelCommandLine(inside.c_str()).gpuIndex, 4);
    EXPECT_EQ(cmdline::ParsePanelCommandLine(cut.c_str()).gpuIndex, 0);
    EXPECT_FALSE(cmdline::ParsePanelCommandLine(beyond.c_str()).startHidden);
    EXPECT_EQ(cmdline::ParseScannerGpuIndex(beyond.c_str()), 4);
    EXPECT_EQ(cmdline::ParseUpdaterCommandLine(beyond.c_str()).gpuIndex, 4);
    EXPECT_EQ(cmdline::ParseBiosSaverGpuIndex(beyond.c_str()), 4);
}

// Expected panel flags for one line.
struct PanelCase {
    const char* line;
    bool hidden, restart, install, uninstall;
};

TEST(CommandLine, PanelSwitches)
{
    // The rows show "/A" and "/R" matching in either case, "/A" clearing the restart flag, and
    // "/UNINSTALL" not counting as "/INSTALL".
    const PanelCase cases[] = {
        {"",              false, false, false, false},
        {"/A",            true,  false, false, false},
        {"/a",            true,  false, false, false},
        {"/R",            false, true,  false, false},
        {"/r /a",         true,  false, false, false}, // "/A" cancels the restart
        {"/INSTALL",      false, false, true,  false},
        {"/install",      false, false, true,  false},
        {"/UNINSTALL",    false, false, false, true},  // holds no "/INSTALL"
        {"/INSTAL",       false, false, false, false},
        {"/A /G2",        true,  false, false, false},
    };
    for (const PanelCase& c : cases) {
        SCOPED_TRACE(c.line);
        const cmdline::PanelOptions o = cmdline::ParsePanelCommandLine(c.line);
        EXPECT_EQ(o.startHidden, c.hidden);
        EXPECT_EQ(o.restart, c.restart);
        EXPECT_EQ(o.install, c.install);
        EXPECT_EQ(o.uninstall, c.uninstall);
    }
}

// Expected force flag and image override for one updater line.
struct UpdaterCase {
    const char* line;
    bool force;
    int image;
};

TEST(CommandLine, UpdaterForceAndImageOverride)
{
    // "/F" sets force in any case; a following 1 or 2 becomes the image override, and another
    // digit such as 3 leaves it at 0; "/F1 /F2" yields 2.
    const UpdaterCase cases[] = {
        {"",          false, 0},
        {"/F",        true,  0},
        {"/f1",       true,  1},
        {"/F2",       true,  2},
        {"/F1 /F2",   true,  2},
        {"/F3",       true,  0},
        {"/G2 /F",    true,  0},
    };
    for (const UpdaterCase& c : cases) {
        SCOPED_TRACE(c.line);
        const cmdline::UpdaterOptions o = cmdline::ParseUpdaterCommandLine(c.line);
        EXPECT_EQ(o.force, c.force);
        EXPECT_EQ(o.imageOverride, c.image);
    }
}

TEST(CommandLine, FanWatchSwitchOnlyInItsOwnForm)
{
    // Both numbers are written in decimal: 0x0002006E is 131072 + 110 = 131182.
    const std::wstring line = cmdline::FanWatchArguments(4242, 0x0002006Eull);
    EXPECT_EQ(line, L"/WATCHFANS 4242 131182");
    // Parsing the generated text must give back the same process ID and window.
    const cmdline::FanWatchOptions o = cmdline::ParseFanWatchSwitch(line.c_str());
    EXPECT_TRUE(o.watch);
    EXPECT_EQ(o.panelProcessId, 4242ul);
    EXPECT_EQ(o.panelWindow, 0x0002006Eull);
    // Anything else starts the panel as usual.
    for (const wchar_t* other : {L"", L"/WATCHFANS", L"/WATCHFANS 42", L"/WATCHFANS 42 x", L"/WATCHFANS 0 7",
                                 L"/WATCHFANS 42 0", L"/A /WATCHFANS 42 7", L"/WATCHFANS 42 7 /A",
                                 L"/watchfans 42 7", L"/WATCHFANSX 42 7", L"/WATCHFANS 4294967296 7",
                                 L"/WATCHFANS 42 99999999999999999999999"}) {
        // The message narrows each wide character, which is readable only because these literals
        // are ASCII.
        EXPECT_FALSE(cmdline::ParseFanWatchSwitch(other).watch) << std::string(other, other + wcslen(other));
    }
    EXPECT_FALSE(cmdline::ParseFanWatchSwitch(nullptr).watch);
}

} // namespace
