/*
 * Parses the panel's command line into a Command. Words splits the line into upper-cased words
 * with quotes removed. ParseProfileCommand makes two passes: the first looks for "/?" (usage wins)
 * and for a profile switch, and returns kNone when there is no switch. The second checks every
 * word strictly and stops at the first error with a one-line message. GpuRange turns a checked
 * command's GPU number into a 0-based index range for the machine's GPU count.
 */
#include "profile_command.h"

#include <vector>

namespace profilecmd {
namespace {

constexpr int kProfileCount = 6;
constexpr int kMaxGpuNumber = 99;
constexpr std::size_t kMaxEchoChars = 24;   // of a bad word quoted back

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; }

// The words of the line, upper-cased (ASCII), without quote characters.
std::vector<std::wstring> Words(const wchar_t* line)
{
    std::vector<std::wstring> words;
    std::wstring word;
    // The null test lets a null line yield no words, so ParseProfileCommand returns kNone for it.
    for (const wchar_t* p = line; p && *p; ++p) {
        wchar_t c = *p;
        if (IsBlank(c)) {
            if (!word.empty()) words.push_back(word);
            word.clear();
            continue;
        }
        // Quotes are dropped wherever they stand, so "/P" "3" parses like /P 3; quotes do not
        // group, and a blank inside them still splits words.
        if (c == L'"') continue;
        // Only ASCII a..z are upper-cased, so "/p3" and "/g1" match their upper-case forms while
        // other letters stay as typed.
        if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
        word.push_back(c);
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

// A decimal number of at most three digits; -1 for anything else.
int SmallNumber(const std::wstring& text)
{
    // Rejecting more than three characters before any arithmetic keeps value within 0..999, so it
    // cannot overflow; leading zeros count, so "006" gives 6.
    if (text.empty() || text.size() > 3) return -1;
    int value = 0;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9') return -1;
        value = value * 10 + (c - L'0');
    }
    return value;
}

std::wstring Quoted(const std::wstring& word)
{
    // Example: a 30-character word is cut to its first 24 characters, followed by "..." inside the
    // quotes.
    if (word.size() <= kMaxEchoChars) return L"\"" + word + L"\"";
    return L"\"" + word.substr(0, kMaxEchoChars) + L"...\"";
}

// The profile switch is the word "/P" (its number the next word) or "/P"
// followed by digits. Another word that begins with "/P" ("/PX") is no
// switch: it is left to the panel's own start-up rules.
bool IsProfileSwitch(const std::wstring& word)
{
    // A one-character word such as "/" compares unequal here, so it is no switch.
    if (word.compare(0, 2, L"/P") != 0) return false;
    // Example: "/P12" passes as a switch and then fails the range check in ParseProfileCommand,
    // while "/PX" is no switch at all.
    for (std::size_t i = 2; i < word.size(); ++i)
        if (word[i] < L'0' || word[i] > L'9') return false;
    return true;
}

Command Error(std::wstring text)
{
    Command command;
    command.kind = Kind::kError;
    command.error = std::move(text);
    return command;
}

} // namespace

Command ParseProfileCommand(const wchar_t* line)
{
    // First pass: "/?" anywhere returns usage even when other words are bad; a line without a
    // profile switch falls through to the panel's normal start.
    const std::vector<std::wstring> words = Words(line);
    bool profileSwitch = false;
    for (const std::wstring& word : words) {
        if (word == L"/?") {
            Command usage;
            usage.kind = Kind::kUsage;
            return usage;
        }
        if (IsProfileSwitch(word)) profileSwitch = true;
    }
    if (!profileSwitch) return Command{};

    Command command;
    command.kind = Kind::kApply;
    bool haveProfile = false, haveGpu = false;
    // Second pass: each word must be the profile switch, its separate number, or a "/G" word; any
    // other word is an error.
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::wstring& word = words[i];
        if (IsProfileSwitch(word)) {
            if (haveProfile) return Error(L"Give /P only once.");
            std::wstring number = word.substr(2);
            if (number.empty()) {
                // A bare "/P" at the end, or followed by another option ("/P /G1"), has no number;
                // words are never empty, so [0] is in range.
                if (i + 1 >= words.size() || words[i + 1][0] == L'/')
                    return Error(L"/P needs a profile number from 1 to 6.");
                // The next word is consumed as the number, so "/P 3" takes two words; "/P X" then
                // fails below with "X" quoted.
                number = words[++i];
            }
            const int n = SmallNumber(number);
            if (n < 0) return Error(Quoted(number) + L" is not a profile number: use 1 to 6.");
            // "/P 0" or "/P 7" gets past SmallNumber and fails here; "/P 1234" already failed
            // SmallNumber as too long.
            if (n < 1 || n > kProfileCount)
                return Error(L"There is no profile " + number + L": profiles are numbered 1 to 6.");
            command.profile = n;
            haveProfile = true;
        } else if (word.compare(0, 2, L"/G") == 0) {
            if (haveGpu) return Error(L"Give /G only once.");
            const int g = SmallNumber(word.substr(2));
            if (g < 1 || g > kMaxGpuNumber)
                return Error(Quoted(word) + L" does not name a GPU: use /G1 for the first one.");
            command.gpuNumber = g;
            haveGpu = true;
        } else {
            return Error(L"Unknown option " + Quoted(word) + L".");
        }
    }
    // Without "/G", gpuNumber stays 0, which means every GPU.
    return command;
}

const wchar_t* UsageText()
{
    return L"Mirvale.exe /P n [/Gg]\n"
           L"Applies profile n (1 to 6) and ends: to GPU g only (/G1 is the first GPU), "
           L"else to every GPU. A running panel applies it itself.\n\n"
           L"Exit code 0: the profile reached the card. 1: it did not (no card, no such GPU, "
           L"panel busy). 2: wrong arguments.\n\n"
           L"Mirvale.exe /?\n"
           L"Shows this text.";
}

bool GpuRange(const Command& command, int gpuCount, int* first, int* end)
{
    // With no GPUs there is nothing to address, even for an every-GPU command.
    if (gpuCount <= 0) return false;
    // Example: gpuNumber 0 on a machine with 3 GPUs gives first 0 and end 3.
    if (command.gpuNumber == 0) {
        *first = 0;
        *end = gpuCount;
        return true;
    }
    // Example: /G2 on 3 GPUs gives first 1 and end 2; /G4 on 3 returns false and leaves first and
    // end untouched.
    if (command.gpuNumber > gpuCount) return false;
    *first = command.gpuNumber - 1;
    *end = command.gpuNumber;
    return true;
}

} // namespace profilecmd
