// Test support: a log's files in memory, generation -> contents.
#pragma once

#include "log_rotation.h"

#include <map>
#include <string>

// Holds each generation's contents in a map keyed by number, 0 being the file that Append writes
// to; a missing generation reports size 0, and Append never fails.
struct MemoryLogFiles : diag::LogFiles {
    std::map<int, std::string> files;
    bool refuseMoves = false;

    uint64_t Size(int generation) override
    {
        auto it = files.find(generation);
        return it == files.end() ? 0 : it->second.size();
    }
    bool Append(const char* bytes, size_t length) override
    {
        files[0].append(bytes, length);
        return true;
    }
    // A move overwrites whatever the target generation held; refuseMoves makes moves and removals
    // fail, as a file held open without sharing would.
    bool Move(int from, int to) override
    {
        if (refuseMoves || !files.count(from)) return false;
        files[to] = files[from];
        files.erase(from);
        return true;
    }
    bool Remove(int generation) override
    {
        if (refuseMoves) return false;
        return files.erase(generation) > 0;
    }
};
