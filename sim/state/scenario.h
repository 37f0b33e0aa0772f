// Scenario files: plain text, one "key = value" per line, '#' starts a
// comment. Applying one resets the machine first. Portable.
#pragma once

#include <functional>
#include <string>

#include "machine_state.h"

namespace vgpu {

// Resets `state` and applies every line of `text`; on the first bad line
// returns false with "line N: reason" in `error` (the state is then partly
// applied; callers load into a scratch copy or reload).
bool ApplyScenarioText(State& state, const std::string& name, const std::string& text,
                       std::string* error);

// Replaces each line "include NAME" by the text `load` gives for NAME (a
// shared part of several scenarios), up to four levels deep.
using PartLoader = std::function<bool(const std::string& name, std::string* text)>;
bool ExpandIncludes(const std::string& text, const PartLoader& load, std::string* out,
                    std::string* error);

} // namespace vgpu
