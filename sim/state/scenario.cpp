/*
 * Turns scenario text into machine state. ExpandIncludes first splices shared parts in place of
 * "include NAME" lines, using the caller's loader. ApplyScenarioText then resets the state and
 * hands each "key = value" line to ApplyStateKey. After that it copies every GPU's default
 * lighting and fan curves into the current ones, records the scenario name and settles the derived
 * readings. Both stop at the first error and keep what was produced up to that point.
 */
#include "scenario.h"

#include <cstring>

#include "physics.h"
#include "state_keys.h"

namespace vgpu {
namespace {

// Strips blanks, tabs and carriage returns at both ends, so CRLF text parses like LF text; an
// all-blank line gives an empty string.
std::string Trim(const std::string& s)
{
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// Appends each ordinary line plus a newline to *out, so text without a final newline gains one,
// and recurses into each included part with depth+1. Top-level text is depth 0, so parts can nest
// four levels deep; an include inside a depth-4 part fails.
bool Expand(const std::string& text, const PartLoader& load, int depth, std::string* out,
            std::string* error)
{
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        std::string trimmed = Trim(line);
        // "include" needs its trailing blank, and leading blanks are allowed; a bare "include" or
        // "# include x" is copied as an ordinary line.
        if (trimmed.compare(0, 8, "include ") != 0) {
            *out += line + "\n";
            continue;
        }
        std::string name = Trim(trimmed.substr(8)), part;
        if (depth >= 4 || !load(name, &part)) {
            if (error) *error = depth >= 4 ? "includes nested too deeply" : "no part " + name;
            return false;
        }
        if (!Expand(part, load, depth + 1, out, error)) return false;
    }
    return true;
}

} // namespace

bool ExpandIncludes(const std::string& text, const PartLoader& load, std::string* out,
                    std::string* error)
{
    out->clear();
    return Expand(text, load, 0, out, error);
}

bool ApplyScenarioText(State& state, const std::string& name, const std::string& text,
                       std::string* error)
{
    ResetState(state);
    size_t start = 0;
    int line = 0;
    // Using <= lets a last line without a newline be read. When the text ends with a newline, the
    // extra empty line is skipped, and line numbers stay 1-based.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string raw = text.substr(start, end - start);
        start = end + 1;
        ++line;
        // Anything after '#' is a comment, so no value can contain '#'. The first '=' splits key
        // from value, so a value may itself contain '='.
        size_t hash = raw.find('#');
        if (hash != std::string::npos) raw.resize(hash);
        raw = Trim(raw);
        if (raw.empty()) continue;
        size_t eq = raw.find('=');
        std::string why;
        if (eq == std::string::npos) {
            why = "expected key = value";
        } else if (ApplyStateKey(state, Trim(raw.substr(0, eq)), Trim(raw.substr(eq + 1)), &why)) {
            continue;
        }
        if (error) *error = "line " + std::to_string(line) + ": " + why;
        return false;
    }
    // A driver starts with its own lighting and curves in force.
    for (Gpu& gpu : state.gpus) {
        // These copies overwrite any current zone or curve values the scenario set, so only the
        // default keys take effect.
        std::memcpy(gpu.zones.current, gpu.zones.defaults, sizeof gpu.zones.current);
        for (Fan& f : gpu.fans) {
            std::memcpy(f.curveTempQ8, f.defaultCurveTempQ8, sizeof f.curveTempQ8);
            std::memcpy(f.curveDutyQ16, f.defaultCurveDutyQ16, sizeof f.curveDutyQ16);
            std::memcpy(f.curveRpm, f.defaultCurveRpm, sizeof f.curveRpm);
            f.curveIsDefault = 1;
        }
    }
    std::memset(state.scenario, 0, sizeof state.scenario);
    // The name is cut to fit and is always zero-terminated, because the buffer was cleared first.
    std::strncpy(state.scenario, name.c_str(), sizeof state.scenario - 1);
    // Settling runs once after all keys, so fan duty, RPM and clocks match the final settings
    // whatever the order of the lines.
    SettleAll(state);
    return true;
}

} // namespace vgpu
