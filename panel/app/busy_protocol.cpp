/*
 * Decodes the main window's busy messages by matching fixed word patterns. Anything else gives an
 * invalid UnitNotice or PeriodNotice::None.
 */
#include "busy_protocol.h"

namespace busy {

UnitNotice DecodeUnitNotice(uintptr_t wParam, intptr_t lParam)
{
    UnitNotice notice;
    const uint32_t words = static_cast<uint32_t>(lParam);
    // For example, lParam 0x10000 has high word 1 and low word 0, which is a unit end. A low word
    // above 1 is rejected as invalid.
    if ((words >> 16) != 1) return notice;
    const uint32_t low = words & 0xFFFF;
    if (low > 1) return notice;
    notice.valid = true;
    notice.begins = low == 1;
    notice.saveAfter = !notice.begins && (wParam & 0xFFFF) != 0;
    return notice;
}

PeriodNotice DecodePeriodNotice(uintptr_t wParam, intptr_t lParam)
{
    const uint32_t w = static_cast<uint32_t>(wParam), l = static_cast<uint32_t>(lParam);
    if (w == kBeginWParam && l == static_cast<uint32_t>(kBeginLParam)) return PeriodNotice::Begin;
    if (w == kFinishedWParam && l == static_cast<uint32_t>(kFinishedLParam))
        return PeriodNotice::WaitBoxFinished;
    if (w == kCompleteWParam && l == static_cast<uint32_t>(kCompleteLParam))
        return PeriodNotice::Complete;
    return PeriodNotice::None;
}

} // namespace busy
