// Which ruled programs run: one walk of the process list per Poll, each
// process's executable name held against the rules' file names. The main
// window polls only while its rules need watching (none: no walk at all).
#pragma once

#include "program_rules.h"

#include <string>
#include <vector>

class ProgramWatcher {
public:
    void SetRules(const std::vector<programrules::Rule>& rules);
    // running[i]: rule i's program runs. False (running untouched) when the
    // process list cannot be taken.
    bool Poll(std::vector<bool>* running) const;

private:
    std::vector<std::wstring> names_;   // the rules' file names, in rule order
    mutable std::vector<unsigned char> list_;   // the process list, kept between polls
};
