/*
 * Turns the raw Windows command line into FlashArgs. SplitCommandLine breaks it into tokens by the
 * quoting rules the header gives, and ParseFlashArgs walks those tokens once: options are matched
 * first, the first other token is taken as the program name, the next as the image file, and
 * anything else fails with a reason put into the error string.
 */
#include "flash_args.h"

#include <cwchar>

namespace nvflash {

std::vector<std::wstring> SplitCommandLine(const std::wstring& line)
{
    std::vector<std::wstring> args;
    size_t i = 0;
    const size_t n = line.size();
    while (true) {
        // Only space and tab separate arguments.
        while (i < n && (line[i] == L' ' || line[i] == L'\t'))
            ++i;
        if (i >= n)
            break;
        std::wstring arg;
        bool quoted = false;
        // Inside quotes blanks belong to the argument: a "b c" d gives a, b c and d.
        while (i < n && (quoted || (line[i] != L' ' && line[i] != L'\t'))) {
            size_t backslashes = 0;
            while (i < n && line[i] == L'\\') {
                ++backslashes;
                ++i;
            }
            if (i < n && line[i] == L'"') {
                // Backslashes before a quote are halved: three give one backslash and a literal
                // quote, two give one backslash and toggle quoting.
                arg.append(backslashes / 2, L'\\');
                if (backslashes % 2) {
                    arg += L'"';
                } else {
                    quoted = !quoted;
                }
                ++i;
            } else {
                // Backslashes not followed by a quote are kept as written.
                arg.append(backslashes, L'\\');
                if (i < n && (quoted || (line[i] != L' ' && line[i] != L'\t')))
                    arg += line[i++];
            }
        }
        // A token of "" still adds an empty argument.
        args.push_back(arg);
    }
    return args;
}

namespace {

bool ParseIndex(const std::wstring& text, int* index)
{
    // One to three digits only, so the value stays 0..999 and cannot overflow; a sign is refused.
    if (text.empty() || text.size() > 3)
        return false;
    int value = 0;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9')
            return false;
        value = value * 10 + (c - L'0');
    }
    *index = value;
    return true;
}

bool Fail(std::string* error, const std::string& reason)
{
    if (error)
        *error = reason;
    return false;
}

} // namespace

bool ParseFlashArgs(const std::wstring& line, FlashArgs* args, std::string* error)
{
    const std::vector<std::wstring> tokens = SplitCommandLine(line);
    FlashArgs parsed;
    bool haveImage = false;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const std::wstring& t = tokens[i];
        if (t.compare(0, 8, L"--index=") == 0) {
            if (!ParseIndex(t.substr(8), &parsed.index))
                return Fail(error, "bad adapter index");
        } else if (t == L"--save") {
            parsed.save = true;
        } else if (t == L"--auto") {
            // Selects the adapter by --index without asking; nothing else to do.
        } else if (t == L"--log") {
            if (i + 1 >= tokens.size())
                return Fail(error, "--log needs a file name");
            // The next token is taken as the log name even when it starts with "--".
            parsed.log = tokens[++i];
        } else if (t.compare(0, 2, L"--") == 0) {
            return Fail(error, "unknown option");
        } else if (i == 0) {
            // The program's own name.
        } else if (!haveImage) {
            parsed.image = t;
            haveImage = true;
        } else {
            return Fail(error, "more than one file name");
        }
    }
    // --save is checked before the file name, so a missing --save is reported first.
    if (!parsed.save)
        return Fail(error, "nothing to do: only --save is supported");
    if (!haveImage || parsed.image.empty())
        return Fail(error, "--save needs a file name");
    *args = parsed;
    return true;
}

} // namespace nvflash
