// The crash guard's stored state through whole runs of the panel: starts,
// applies of offsets, the 3-minute mark, clean and unclean ends.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "crash_guard.h"

namespace {

// The settings store as a map; a missing value reads as the caller's default,
// and so does one that is there but is no number (another registry type).
class MapStore : public crashguard::Store {
public:
    int ReadApp(const wchar_t* name, int missingValue) override { return Read(L"app", name, missingValue); }
    bool HasApp(const wchar_t* name) override
    {
        const std::wstring key = std::wstring(L"app\\") + name;
        return values_.count(key) != 0 || unreadable_.count(key) != 0;
    }
    void WriteApp(const wchar_t* name, int value) override
    {
        unreadable_.erase(std::wstring(L"app\\") + name);
        values_[std::wstring(L"app\\") + name] = value;
    }
    void PutUnreadableApp(const wchar_t* name)
    {
        values_.erase(std::wstring(L"app\\") + name);
        unreadable_.insert(std::wstring(L"app\\") + name);
    }
    int ReadGpu(int gpu, const wchar_t* name, int missingValue) override
    {
        return Read(std::to_wstring(gpu).c_str(), name, missingValue);
    }
    void WriteGpu(int gpu, const wchar_t* name, int value) override
    {
        values_[std::to_wstring(gpu) + L"\\" + name] = value;
    }

private:
    int Read(const wchar_t* key, const wchar_t* name, int missingValue)
    {
        auto it = values_.find(std::wstring(key) + L"\\" + name);
        return it == values_.end() ? missingValue : it->second;
    }
    std::map<std::wstring, int> values_;
    std::set<std::wstring> unreadable_;
};

constexpr int kGpus = 2;

// One step of the panel's life on a two-GPU machine.
enum Step {
    kStart,          // a start (StartRun)
    kRaiseGpu0,      // GPU 0: an offset from +0 to +150
    kRaiseGpu1,      // GPU 1: the same
    kLowerGpu0,      // GPU 0: +150 down to +50
    kToZeroGpu0,     // GPU 0: -100 up to +0 (back to stock)
    kThreeMinutes,   // the timer after the last rise
    kCleanEnd,       // Quit, a restart by "/R", ...
    kKilled,         // the process goes without a word (nothing is written)
    kRelease0,       // the user applies GPU 0's offsets again
    kRunRetyped,     // the run mark rewritten as another type (REG_DWORD 1) by hand or a tool
};

void RunStep(MapStore& store, Step step, int* newlyHeld)
{
    switch (step) {
    case kStart: *newlyHeld = crashguard::StartRun(store, kGpus); break;
    case kRaiseGpu0: crashguard::NoteApply(store, 0, 0, 150); break;
    case kRaiseGpu1: crashguard::NoteApply(store, 1, 0, 150); break;
    case kLowerGpu0: crashguard::NoteApply(store, 0, 150, 50); break;
    case kToZeroGpu0: crashguard::NoteApply(store, 0, -100, 0); break;
    case kThreeMinutes: crashguard::Disarm(store, kGpus); break;
    case kCleanEnd: crashguard::EndRun(store, kGpus); break;
    case kKilled: break;
    case kRelease0: crashguard::Release(store, 0); break;
    case kRunRetyped: store.PutUnreadableApp(L"CrashGuardRun"); break;
    }
}

} // namespace

TEST(CrashGuard, RunsOfThePanel)
{
    const struct {
        const char* what;
        std::vector<Step> steps;   // the last start's count is checked
        bool held0, held1;
        int newlyHeld;
    } cases[] = {
        {"first start ever", {kStart}, false, false, 0},
        {"killed right after a raise", {kStart, kRaiseGpu0, kKilled, kStart}, true, false, 1},
        {"raise at one start, killed", {kStart, kRaiseGpu0, kRaiseGpu1, kKilled, kStart}, true, true, 2},
        {"clean end after a raise", {kStart, kRaiseGpu0, kCleanEnd, kStart}, false, false, 0},
        {"killed after the three minutes", {kStart, kRaiseGpu0, kThreeMinutes, kKilled, kStart}, false, false, 0},
        {"raised again after the three minutes", {kStart, kRaiseGpu0, kThreeMinutes, kRaiseGpu0, kKilled, kStart},
         true, false, 1},
        {"killed after lowering", {kStart, kLowerGpu0, kKilled, kStart}, false, false, 0},
        {"killed after going back to stock", {kStart, kToZeroGpu0, kKilled, kStart}, false, false, 0},
        {"killed without any apply", {kStart, kKilled, kStart}, false, false, 0},
        // Only a run that never ended counts: an arming left from outside a run does not.
        {"armed, but no run was marked", {kRaiseGpu0, kStart}, false, false, 0},
        // The hold outlives clean restarts until the user applies; it is told once.
        {"held, then a clean restart", {kStart, kRaiseGpu0, kKilled, kStart, kCleanEnd, kStart}, true, false, 0},
        {"held, then released", {kStart, kRaiseGpu0, kKilled, kStart, kRelease0, kCleanEnd, kStart}, false, false, 0},
        // An arming that a crashed run left is used once: the next run starts disarmed.
        // A run mark that is not the text "0" is no clean end, whatever it holds.
        {"run mark of another type after a raise", {kStart, kRaiseGpu0, kCleanEnd, kRaiseGpu0, kRunRetyped, kStart},
         true, false, 1},
        {"run mark of another type, nothing armed", {kStart, kRunRetyped, kStart}, false, false, 0},
        {"killed twice after one raise", {kStart, kRaiseGpu0, kKilled, kStart, kRelease0, kKilled, kStart}, false,
         false, 0},
    };
    for (const auto& c : cases) {
        MapStore store;
        int newlyHeld = -1;
        for (Step step : c.steps) RunStep(store, step, &newlyHeld);
        EXPECT_EQ(crashguard::IsHeld(store, 0), c.held0) << c.what;
        EXPECT_EQ(crashguard::IsHeld(store, 1), c.held1) << c.what;
        EXPECT_EQ(newlyHeld, c.newlyHeld) << c.what;
    }
}

TEST(CrashGuard, HeldOffsetsPerGpuAndDomain)
{
    MapStore store;
    crashguard::HoldBack(store, 0, crashguard::kGraphicsDomain, 150);
    crashguard::HoldBack(store, 0, crashguard::kMemoryDomain, 500);
    crashguard::HoldBack(store, 1, crashguard::kGraphicsDomain, -75);
    crashguard::HoldBack(store, 1, 7, 999);   // no such domain: nothing kept
    EXPECT_EQ(crashguard::HeldOffset(store, 0, crashguard::kGraphicsDomain), 150);
    EXPECT_EQ(crashguard::HeldOffset(store, 0, crashguard::kMemoryDomain), 500);
    EXPECT_EQ(crashguard::HeldOffset(store, 1, crashguard::kGraphicsDomain), -75);
    EXPECT_EQ(crashguard::HeldOffset(store, 1, crashguard::kMemoryDomain), 0);
    EXPECT_EQ(crashguard::HeldOffset(store, 1, 7), 0);
}

TEST(CrashGuard, OnlyHigherPositiveOffsetsArm)
{
    const struct {
        int current, next;
        bool arms;
    } cases[] = {{0, 150, true}, {100, 150, true}, {-50, 25, true}, {150, 150, false},
                 {150, 50, false}, {-100, 0, false}, {-100, -50, false}};
    for (const auto& c : cases) {
        MapStore store;
        EXPECT_EQ(crashguard::NoteApply(store, 0, c.current, c.next), c.arms) << c.current << " -> " << c.next;
    }
}
