/*
 * Implements the command-line rules of the panel, updater, scanner and BIOS saver as templates
 * over narrow and wide characters. Each public parser is a thin wrapper that picks case folding
 * and a length limit before the substring searches. The file also parses and builds the fan
 * watcher's strict "/WATCHFANS <pid> <window>" line.
 */
#include "command_line.h"

#include <cstddef>
#include <cwchar>
#include <string>

namespace cmdline {
namespace {

template <typename Ch>
std::basic_string<Ch> Widen(const char* ascii)
{
    std::basic_string<Ch> text;
    for (; *ascii; ++ascii)
        text.push_back(static_cast<Ch>(*ascii));
    return text;
}

// The line as the program sees it: at most `limit` characters (negative: all),
// ASCII lower-case letters optionally turned into upper case.
template <typename Ch>
std::basic_string<Ch> Prepare(const Ch* line, bool upperCase, int limit)
{
    std::basic_string<Ch> text;
    if (!line)
        return text;
    // With limit 259 the loop stops before index 259, so a switch that does not end within the
    // first 259 characters is never found.
    for (std::size_t i = 0; line[i] && (limit < 0 || i < static_cast<std::size_t>(limit)); ++i) {
        Ch c = line[i];
        if (upperCase && c >= static_cast<Ch>('a') && c <= static_cast<Ch>('z'))
            c = static_cast<Ch>(c - 'a' + 'A');
        text.push_back(c);
    }
    return text;
}

template <typename Ch>
bool Contains(const std::basic_string<Ch>& text, const char* option)
{
    return text.find(Widen<Ch>(option)) != std::basic_string<Ch>::npos;
}

// "/G%d" for n rising from 2 to 99; the last match wins, which is the
// largest n present.
template <typename Ch>
int GpuIndex(const std::basic_string<Ch>& text)
{
    int index = 0;
    for (int n = 2; n <= 99; ++n) {
        const std::string option = "/G" + std::to_string(n);
        // For example, "/G5 /G3" selects index 4: n = 3 matches first, then n = 5 matches later
        // and overwrites it.
        if (Contains(text, option.c_str()))
            index = n - 1;
    }
    return index;
}

template <typename Ch>
PanelOptions Panel(const Ch* line)
{
    const auto text = Prepare(line, true, kPanelExaminedChars);
    PanelOptions options;
    options.startHidden = Contains(text, "/A");
    // "/A" takes precedence, so a line with both "/A" and "/R" starts hidden and does not restart.
    options.restart = Contains(text, "/R") && !options.startHidden;
    options.install = Contains(text, "/INSTALL");
    options.uninstall = Contains(text, "/UNINSTALL");
    options.gpuIndex = GpuIndex(text);
    return options;
}

template <typename Ch>
UpdaterOptions Updater(const Ch* line)
{
    const auto text = Prepare(line, true, -1);
    UpdaterOptions options;
    options.gpuIndex = GpuIndex(text);
    options.force = Contains(text, "/F");
    if (Contains(text, "/F1"))
        options.imageOverride = 1;
    if (Contains(text, "/F2"))
        options.imageOverride = 2;
    return options;
}

} // namespace

PanelOptions ParsePanelCommandLine(const wchar_t* line) { return Panel(line); }
PanelOptions ParsePanelCommandLine(const char* line) { return Panel(line); }

UpdaterOptions ParseUpdaterCommandLine(const wchar_t* line) { return Updater(line); }
UpdaterOptions ParseUpdaterCommandLine(const char* line) { return Updater(line); }

int ParseScannerGpuIndex(const wchar_t* line) { return GpuIndex(Prepare(line, true, -1)); }
int ParseScannerGpuIndex(const char* line) { return GpuIndex(Prepare(line, true, -1)); }

int ParseBiosSaverGpuIndex(const wchar_t* line) { return GpuIndex(Prepare(line, false, -1)); }
int ParseBiosSaverGpuIndex(const char* line) { return GpuIndex(Prepare(line, false, -1)); }

namespace {

const wchar_t kFanWatchSwitch[] = L"/WATCHFANS";

// A decimal number of 1 to 20 digits at *at, which moves past it.
bool ReadNumber(const wchar_t*& at, uint64_t* value)
{
    uint64_t number = 0;
    int digits = 0;
    for (; *at >= L'0' && *at <= L'9'; ++at, ++digits) {
        // Stops on a 21st digit, or on any value above (UINT64_MAX - 9) / 10 before another digit
        // is added, so number * 10 + 9 never exceeds 64 bits.
        if (digits == 20 || number > (UINT64_MAX - 9) / 10) return false;
        number = number * 10 + static_cast<uint64_t>(*at - L'0');
    }
    *value = number;
    // When no digit is read, at stays where it was and the call fails, so a non-numeric field
    // rejects the whole line.
    return digits > 0;
}

} // namespace

FanWatchOptions ParseFanWatchSwitch(const wchar_t* line)
{
    FanWatchOptions options;
    if (!line) return options;
    const wchar_t* at = line;
    while (*at == L' ') ++at;
    const std::size_t switchLength = sizeof kFanWatchSwitch / sizeof kFanWatchSwitch[0] - 1;
    // Leading spaces are skipped, but the switch must be followed by a space, so the bare switch
    // or "/WATCHFANSX" is rejected.
    if (std::wcsncmp(at, kFanWatchSwitch, switchLength) != 0 || at[switchLength] != L' ') return options;
    at += switchLength;
    uint64_t pid = 0, window = 0;
    while (*at == L' ') ++at;
    // The process ID must be nonzero, fit in 32 bits before it is narrowed to unsigned long, and
    // be followed by at least one space.
    if (!ReadNumber(at, &pid) || *at != L' ' || pid == 0 || pid > 0xFFFFFFFFu) return options;
    while (*at == L' ') ++at;
    if (!ReadNumber(at, &window) || window == 0) return options;
    while (*at == L' ') ++at;
    // Trailing spaces are allowed, but any other text after the window number rejects the line,
    // for example "/WATCHFANS 1234 5678 x".
    if (*at) return options;
    options.watch = true;
    options.panelProcessId = static_cast<unsigned long>(pid);
    options.panelWindow = window;
    return options;
}

std::wstring FanWatchArguments(unsigned long panelProcessId, uint64_t panelWindow)
{
    // Produces exactly the form ParseFanWatchSwitch accepts: the switch, a single space before
    // each number, and each number in decimal.
    return std::wstring(kFanWatchSwitch) + L" " + std::to_wstring(panelProcessId) + L" " +
           std::to_wstring(panelWindow);
}

} // namespace cmdline
