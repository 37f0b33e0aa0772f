/*
 * Matches rules to running programs by file name and converts rules to and from their
 * "profile,gpu,program" text. It also runs RuleEngine, which keeps one GpuState per GPU. SetRules
 * sizes that state, and Resume and Decide index it, so SetRules must come first. Decide only
 * proposes switches from the running flags and active profiles. A GPU's state changes only when
 * Done reports its switch applied, which also starts the kMinSwitchGapMs timer.
 */
#include "program_rules.h"

#include <cwctype>

namespace programrules {
namespace {

bool SameNoCase(const std::wstring& a, const std::wstring& b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::towlower(a[i]) != std::towlower(b[i])) return false;
    return true;
}

// A whole number in [low, high] made of digits only.
bool ParseSmallNumber(const std::wstring& text, int low, int high, int* out)
{
    // At most three digits are allowed, so value stays below 1000 and cannot overflow; signs and
    // spaces are refused.
    if (text.empty() || text.size() > 3) return false;
    int value = 0;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9') return false;
        value = value * 10 + (c - L'0');
    }
    if (value < low || value > high) return false;
    *out = value;
    return true;
}

} // namespace

std::wstring ProgramFileName(const std::wstring& program)
{
    const std::size_t slash = program.find_last_of(L"\\/");
    // A path ending in a slash yields an empty name, which both MatchesProgram and ParseRule
    // refuse.
    return slash == std::wstring::npos ? program : program.substr(slash + 1);
}

bool MatchesProgram(const Rule& rule, const std::wstring& exeName)
{
    const std::wstring name = ProgramFileName(rule.program);
    return !name.empty() && SameNoCase(name, ProgramFileName(exeName));
}

bool AppliesToGpu(const Rule& rule, int gpu)
{
    // gpuNumber is 1-based and gpu is 0-based, so gpuNumber 2 speaks for gpu 1.
    return rule.gpuNumber == 0 || rule.gpuNumber == gpu + 1;
}

std::wstring FormatRule(const Rule& rule)
{
    return std::to_wstring(rule.profile) + L"," + std::to_wstring(rule.gpuNumber) + L"," +
           rule.program;
}

bool ParseRule(const std::wstring& text, Rule* out)
{
    // Only the first two commas split the text, so the program keeps any commas of its own. For
    // example, "2,0,C:\a,b\x.exe" gives profile 2, every GPU, and program "C:\a,b\x.exe".
    const std::size_t first = text.find(L',');
    if (first == std::wstring::npos) return false;
    const std::size_t second = text.find(L',', first + 1);
    if (second == std::wstring::npos) return false;
    Rule rule;
    if (!ParseSmallNumber(text.substr(0, first), 1, 6, &rule.profile) ||
        !ParseSmallNumber(text.substr(first + 1, second - first - 1), 0, 99, &rule.gpuNumber))
        return false;
    rule.program = text.substr(second + 1);
    if (ProgramFileName(rule.program).empty()) return false;
    *out = rule;
    return true;
}

std::wstring DescribeRule(const Rule& rule)
{
    return ProgramFileName(rule.program) + L": profile " + std::to_wstring(rule.profile) +
           (rule.gpuNumber == 0 ? std::wstring(L", every GPU")
                                : L", GPU " + std::to_wstring(rule.gpuNumber));
}

void RuleEngine::SetRules(std::vector<Rule> rules, int gpuCount)
{
    // Rules past kMaxRules are dropped. resize keeps the state of GPUs that remain, so held
    // profiles survive a new rule list.
    if (rules.size() > static_cast<std::size_t>(kMaxRules)) rules.resize(kMaxRules);
    rules_ = std::move(rules);
    gpus_.resize(gpuCount > 0 ? static_cast<std::size_t>(gpuCount) : 0);
}

void RuleEngine::Resume(int gpu, int before, int active)
{
    // An out-of-range GPU or profile leaves the state as it was.
    if (gpu < 0 || static_cast<std::size_t>(gpu) >= gpus_.size() || before < 1 || before > 6 ||
        active < 1 || active > 6)
        return;
    GpuState& state = gpus_[static_cast<std::size_t>(gpu)];
    state.held = true;
    state.before = before;
    state.ruled = active;
    state.manual = false;
}

bool RuleEngine::NeedsWatching() const
{
    return !rules_.empty() || HoldsAny();
}

bool RuleEngine::HoldsAny() const
{
    for (const GpuState& state : gpus_)
        if (state.held) return true;
    return false;
}

int RuleEngine::Wanted(const std::vector<bool>& running, int gpu, int* rule) const
{
    // A running vector shorter than the rule list treats the missing rules as not running. The
    // first match wins, so list order is priority.
    for (std::size_t i = 0; i < rules_.size() && i < running.size(); ++i) {
        if (running[i] && AppliesToGpu(rules_[i], gpu)) {
            *rule = static_cast<int>(i);
            return rules_[i].profile;
        }
    }
    *rule = -1;
    return 0;
}

bool RuleEngine::MaySwitch(const GpuState& state, uint64_t nowMs) const
{
    // For example, with the last switch at 10000 ms, none is allowed at 14000 and one is allowed
    // at 15000.
    return !state.switched || nowMs - state.lastSwitchMs >= kMinSwitchGapMs;
}

std::vector<Switch> RuleEngine::Decide(const std::vector<bool>& running,
                                       const std::vector<int>& active, uint64_t nowMs)
{
    std::vector<Switch> switches;
    for (std::size_t g = 0; g < gpus_.size() && g < active.size(); ++g) {
        GpuState& state = gpus_[g];
        const int gpu = static_cast<int>(g);
        const int now = active[g];
        if (now < 1 || now > 6) continue;   // unreadable: decide nothing on a guess
        int rule = -1;
        const int want = Wanted(running, gpu, &rule);
        if (!state.held) {
            if (want == 0) continue;
            // The profile is already in force, so the GPU is held with before and ruled both set
            // to now. When the program ends, now equals before and the GPU is released without a
            // switch.
            if (now == want) {
                // Already in force: nothing to switch, but it is the rules'
                // now, and the profile from before is still the one to give back.
                state.held = true;
                state.before = now;
                state.ruled = want;
                continue;
            }
            // State is not changed here; Done records before and ruled once the switch is applied,
            // and until then each Decide asks again.
            if (MaySwitch(state, nowMs)) switches.push_back({gpu, want, false, rule, now});
            continue;
        }
        // manual stays set until the GPU is released, so no later rule change overrides the user's
        // choice.
        if (now != state.ruled) state.manual = true;   // the user chose one meanwhile
        if (want == 0) {
            if (now == state.before) {
                // The user went back by hand: nothing left to give back.
                state.held = state.manual = false;
                state.before = state.ruled = 0;
                continue;
            }
            if (MaySwitch(state, nowMs)) switches.push_back({gpu, state.before, true, -1, now});
            continue;
        }
        // A different wanted profile, such as one from a higher-priority program that just
        // started, switches again while before keeps the original profile.
        if (state.manual || want == state.ruled) continue;
        if (MaySwitch(state, nowMs)) switches.push_back({gpu, want, false, rule, now});
    }
    return switches;
}

void RuleEngine::Done(const Switch& s, bool applied, uint64_t nowMs)
{
    // A refused switch changes nothing and does not start the gap timer.
    if (!applied || s.gpu < 0 || static_cast<std::size_t>(s.gpu) >= gpus_.size()) return;
    GpuState& state = gpus_[static_cast<std::size_t>(s.gpu)];
    state.switched = true;
    state.lastSwitchMs = nowMs;
    if (s.restore) {
        state.held = false;
        state.before = state.ruled = 0;
        state.manual = false;
        return;
    }
    // Only the first switch of a hold records from. A GPU at 2 ruled to 5 and then to 4 still gets
    // 2 back.
    if (!state.held) {
        state.held = true;
        state.before = s.from;
    }
    state.ruled = s.profile;
}

int RuleEngine::RememberedProfile(int gpu) const
{
    if (gpu < 0 || static_cast<std::size_t>(gpu) >= gpus_.size()) return 0;
    const GpuState& state = gpus_[static_cast<std::size_t>(gpu)];
    // before is reported only while held, since a released GPU has it reset to 0.
    return state.held ? state.before : 0;
}

bool RuleEngine::HeldByUser(int gpu) const
{
    if (gpu < 0 || static_cast<std::size_t>(gpu) >= gpus_.size()) return false;
    return gpus_[static_cast<std::size_t>(gpu)].manual;
}

} // namespace programrules
