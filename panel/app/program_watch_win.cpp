/*
 * Keeps the rules' executable file names and, on each Poll, walks the running processes once,
 * marking every rule whose name matches a process's name without regard to case.
 */
#include "program_watch_win.h"

#include "process_utils.h"

#include <windows.h>

void ProgramWatcher::SetRules(const std::vector<programrules::Rule>& rules)
{
    // Rebuilt in rule order, so index i of Poll's result always belongs to rule i.
    names_.clear();
    for (const programrules::Rule& rule : rules)
        names_.push_back(programrules::ProgramFileName(rule.program));
}

bool ProgramWatcher::Poll(std::vector<bool>* running) const
{
    // Built apart and moved out only after the walk succeeds, so a failed walk leaves *running
    // untouched.
    std::vector<bool> found(names_.size(), false);
    const bool listed = ForEachRunningExeName(
        [&](const wchar_t* name, std::size_t length) {
            // Every rule is checked against each process, so two rules naming the same program are
            // both marked.
            for (std::size_t i = 0; i < names_.size(); ++i)
                if (!found[i] && CompareStringOrdinal(name, static_cast<int>(length), names_[i].c_str(),
                                                      -1, TRUE) == CSTR_EQUAL)
                    found[i] = true;
        },
        list_);
    if (!listed) return false;
    *running = std::move(found);
    return true;
}
