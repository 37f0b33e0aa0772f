// The profile switch of the panel's command line, for scripts and game
// launchers:
//   Mirvale.exe /P n [/G<g>]   apply profile n (1..6) to GPU number g
//                              (1-based), or to every GPU without "/G"
//   Mirvale.exe /?             show the usage
// The switch is recognised by its words: "/P" (or "/Pn"), "/G<g>" and "/?",
// in any case, separated by blanks. With "/P" every other word is an error,
// so a typing mistake in a script never applies something else.
//
// Portable: no Windows headers.
#pragma once

#include <string>

namespace profilecmd {

// Exit codes of "/P": scripts test them.
constexpr int kExitApplied = 0;      // the profile reached the card
constexpr int kExitNotApplied = 1;   // no card, GPU missing, panel busy or a driver refusal
constexpr int kExitBadArguments = 2; // the command line is wrong (nothing was touched)

enum class Kind {
    kNone,    // no profile switch: the panel starts as usual
    kUsage,   // "/?"
    kApply,   // "/P n" checked
    kError,   // a profile switch with bad arguments; error says what
};

struct Command {
    Kind kind = Kind::kNone;
    int profile = 0;      // 1..6
    int gpuNumber = 0;    // 1-based GPU number; 0: every GPU
    std::wstring error;   // for kError: one line for the user
};

Command ParseProfileCommand(const wchar_t* line);

// The usage text shown for "/?" and under every error.
const wchar_t* UsageText();

// The first GPU index and the index past the last one a command addresses on
// a machine with gpuCount GPUs; false when its GPU is not there.
bool GpuRange(const Command& command, int gpuCount, int* first, int* end);

} // namespace profilecmd
