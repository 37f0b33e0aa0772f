// An in-memory settings store and a lighting-page double for the modes.
#pragma once

#include "gpu_value_store.h"
#include "lighting_modes.h"
#include "lighting_page.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace lighting::test {

// Counts every read so a test can tell whether a value was fetched. Values live in the values map,
// keyed by GPU and name.
class FakeStore : public MemoryGpuValueStore {
public:
    int reads = 0;

    bool ReadGpuValue(int gpu, const char* name, char* buffer, size_t size) override
    {
        ++reads;
        return MemoryGpuValueStore::ReadGpuValue(gpu, name, buffer, size);
    }
    // Stores the number as decimal text.
    void Set(int gpu, const char* name, uint32_t value) { values[{gpu, name}] = std::to_string(value); }
    std::string Get(int gpu, const char* name) const
    {
        auto it = values.find({gpu, name});
        // "<missing>" lets a test tell an absent key from any stored number.
        return it == values.end() ? "<missing>" : it->second;
    }
};

// Does what the page's press handler does with the modes.
class FakePage : public LightingPage {
public:
    LightingModes* modes = nullptr;
    int checked = kNoButton;
    bool argbSync = false;
    bool dynaLight = false;
    std::vector<int> presses;
    std::vector<int> selections;

    int CheckedModeButton() const override { return checked; }
    // The order matters. BeforeModeButtonPress still sees the old checked button, and
    // ApplyAfterPress sees the new one.
    void PressModeButton(int mode) override
    {
        presses.push_back(mode);
        if (modes)
            modes->BeforeModeButtonPress(mode);
        checked = mode;
        if (modes)
            modes->ApplyAfterPress();
    }
    // Selecting only moves the check mark. Unlike a press, it calls neither mode hook.
    void SelectModeButton(int mode) override
    {
        selections.push_back(mode);
        checked = mode;
    }
    bool ArgbSyncButtonOn() const override { return argbSync; }
    bool DynamicLightButtonOn() const override { return dynaLight; }
};

} // namespace lighting::test
