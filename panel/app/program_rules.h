// Profiles that follow the program being run: "when PROGRAM runs, use
// profile n" for every GPU or one. The rules are a list in priority order
// (the first rule that matches a running program wins); RuleEngine decides,
// tick by tick, which profile each GPU should take:
//   - a ruled program starts: its profile is applied, and the profile that
//     was active before is remembered;
//   - the last ruled program ends: the remembered profile comes back;
//   - a profile the user chooses while a ruled program runs holds until
//     every ruled program of that GPU has ended (no rule overrides it);
//   - no GPU switches more than once per kMinSwitchGapMs: a program that
//     starts and ends again and again costs the card one switch, not many.
//
// Portable: no Windows headers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace programrules {

constexpr int kMaxRules = 32;
constexpr uint64_t kMinSwitchGapMs = 5000;

struct Rule {
    std::wstring program;   // the chosen executable: a full path or a file name
    int profile = 0;        // 1..6
    int gpuNumber = 0;      // 1-based GPU number; 0: every GPU
};

// The file name of a path ("C:\Games\Racer.exe" -> "Racer.exe").
std::wstring ProgramFileName(const std::wstring& program);
// True when the running executable exeName is the rule's program. Programs
// are told apart by their file names, ignoring case: a process list gives
// no paths without opening each process.
bool MatchesProgram(const Rule& rule, const std::wstring& exeName);
// True when the rule speaks for gpu (0-based).
bool AppliesToGpu(const Rule& rule, int gpu);

// The stored form, "<profile>,<gpu number>,<program>"; the program may hold
// commas. ParseRule refuses anything else (out-of-range numbers, no file name).
std::wstring FormatRule(const Rule& rule);
bool ParseRule(const std::wstring& text, Rule* out);

// The rule as the rule list shows it: "Racer.exe: profile 2, every GPU".
std::wstring DescribeRule(const Rule& rule);

// One switch the engine asks for.
struct Switch {
    int gpu = 0;          // 0-based
    int profile = 0;      // 1..6
    bool restore = false; // false: a rule's profile; true: the one from before
    int rule = -1;        // the rule that asked (-1 for a restore)
    int from = 0;         // the GPU's active profile when it was decided
};

class RuleEngine {
public:
    // New rules (also the first ones). A GPU the rules gave a profile keeps
    // its remembered profile; the next Decide restores it when no rule
    // speaks for it any more.
    void SetRules(std::vector<Rule> rules, int gpuCount);
    const std::vector<Rule>& Rules() const { return rules_; }

    // At start: gpu was given a rule's profile by an earlier run, and
    // `before` is still to come back once no ruled program runs.
    void Resume(int gpu, int before, int active);

    // True while there is anything to watch: rules, or a GPU still to be
    // given its profile back. Without either, nobody need walk the process list.
    bool NeedsWatching() const;
    // True while some GPU has a rule's profile (and one to get back).
    bool HoldsAny() const;

    // running[i]: rule i's program runs. active[g]: GPU g's active profile
    // (1..6), 0 when it could not be read (that GPU is left until it can).
    // Returns the switches to make now; report each one with Done.
    std::vector<Switch> Decide(const std::vector<bool>& running, const std::vector<int>& active,
                               uint64_t nowMs);
    // The switch s reached the apply path (applied) or was refused (busy:
    // the next Decide asks again).
    void Done(const Switch& s, bool applied, uint64_t nowMs);

    // For tests and the balloon: the profile remembered for gpu, 0 when the
    // rules hold nothing for it.
    int RememberedProfile(int gpu) const;
    bool HeldByUser(int gpu) const;

private:
    struct GpuState {
        bool held = false;      // a rule gave this GPU its profile
        int before = 0;         // the profile to give back
        int ruled = 0;          // the profile the rules put on it
        bool manual = false;    // the user chose another one meanwhile
        bool switched = false;  // lastSwitchMs is valid
        uint64_t lastSwitchMs = 0;
    };
    // The profile of the first running rule for gpu, and that rule; 0, -1 when none.
    int Wanted(const std::vector<bool>& running, int gpu, int* rule) const;
    bool MaySwitch(const GpuState& state, uint64_t nowMs) const;

    std::vector<Rule> rules_;
    std::vector<GpuState> gpus_;
};

} // namespace programrules
