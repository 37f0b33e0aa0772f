// The busy protocol of the main window, as pure rules: decoding messages
// 2049 and 2050, and the count of busy units. While a busy period runs the
// panel is disabled and the wait box turns; the period ends when the count
// returns to 0. Portable.
#pragma once

#include <cstdint>

namespace busy {

// Message 2049: a clock-offset worker's unit begins or ends.
struct UnitNotice {
    bool valid = false;      // high word of lParam is 1
    bool begins = false;     // low word 1 = begin, 0 = end
    bool saveAfter = false;  // on end: save the active profile afterwards
};
UnitNotice DecodeUnitNotice(uintptr_t wParam, intptr_t lParam);

// Message 2050: the words wParam low, wParam high, lParam low, lParam high.
enum class PeriodNotice {
    None,              // any other words
    Begin,             // 5, 6 / 7, 8: a page or a profile apply starts writing
    WaitBoxFinished,   // 1, 2 / 3, 4: the wait box ran out
    Complete,          // 0, 1 / 0, 2: the lighting save completed
};
PeriodNotice DecodePeriodNotice(uintptr_t wParam, intptr_t lParam);

// The words of each notice, for the senders.
constexpr uintptr_t kBeginWParam = 0x00060005;
constexpr intptr_t kBeginLParam = 0x00080007;
constexpr uintptr_t kFinishedWParam = 0x00020001;
constexpr intptr_t kFinishedLParam = 0x00040003;
constexpr uintptr_t kCompleteWParam = 0x00010000;
constexpr intptr_t kCompleteLParam = 0x00020000;

// The count of busy units; only the main thread touches it.
class UnitCount {
public:
    void Begin() { ++count_; }
    // One unit ends (never below 0); true when the count is now 0, i.e.
    // the busy period is over (also for a stray end at 0).
    bool End()
    {
        if (count_ > 0) --count_;
        return count_ == 0;
    }
    int Count() const { return count_; }

private:
    int count_ = 0;
};

} // namespace busy
