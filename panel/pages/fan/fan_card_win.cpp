/*
 * Links the page's three columns to fan IDs through profiles::kFanColumns, and reads or writes
 * what each column needs. That is a FanCard gathered from driver reads, plus the mode, fan-stop
 * flag and curve points stored under the GPU's settings. Stored values are keyed by column, driver
 * values by fan ID. An invalid column makes writes do nothing and reads return their defaults.
 * ReadDriverPoint converts with the card's RPM limits, so the card must be read first.
 */
#include "fan_card_win.h"

#include "fans.h"
#include "profile_values.h"
#include "settings_store.h"

#include <cwchar>
#include <string>

namespace fanpage {

namespace {

const wchar_t* const kStopNames[kColumnCount] = {L"FanStop", L"Fan2Stop", L"Fan3Stop"};

bool ValidColumn(int column) { return column >= 0 && column < kColumnCount; }

} // namespace

// Anything outside 0 ... 2 gives fan ID 0.
int FanIdOfColumn(int column) { return ValidColumn(column) ? profiles::kFanColumns[column].fanId : 0; }

int ColumnOfFanId(int fanId)
{
    for (int c = 0; c < kColumnCount; ++c)
        if (profiles::kFanColumns[c].fanId == fanId) return c;
    return -1;
}

int ColumnCountOf(int gpu) { return profiles::FanColumnsPresent(GetFanSpeedModeNvAPI(gpu, 0, 10)); }

FanCard ReadFanCard(int gpu, int fanId)
{
    FanCard card;
    // A zero return means the fan has a driver curve; FanDlg::GetActivePointCount makes the same
    // test.
    card.hasDriverCurve = getFanPolicyControlNvAPI(gpu, fanId, 1, 0, nullptr) == 0;
    // A range is used only when both ends were read: a failed read is no limit.
    DutyRange duty;
    if (TryGetFanSpeedNvAPI(gpu, fanId, 2, &duty.minimum) && TryGetFanSpeedNvAPI(gpu, fanId, 3, &duty.maximum))
        card.duty = duty;
    card.currentRead = TryGetFanSpeedNvAPI(gpu, fanId, 0, &card.currentDuty);
    int minRpm = 0, maxRpm = 0;
    // Both limits stay 0 unless both reads succeed, so a half read never leaves one limit set.
    card.rpmRead = TryGetTachReadingNvAPI(gpu, fanId, 2, &minRpm) && TryGetTachReadingNvAPI(gpu, fanId, 3, &maxRpm);
    if (card.rpmRead) {
        card.minRpm = minRpm;
        card.maxRpm = maxRpm;
    }
    int manual = 0;
    card.manualRead = TryGetFanSpeedModeNvAPI(gpu, fanId, 0, &manual);
    // A mode that could not be read counts as not manual; manualRead tells the two cases apart.
    card.manual = card.manualRead && manual == 1;
    return card;
}

int DriverPolicyIndex(int fanId, int fanCount)
{
    // Fan 2 gets index 1 only when there is more than one fan, and fan 3 gets 2 only with three or
    // more. Every other case, fan 1 included, uses 0.
    if (fanId == 2 && fanCount > 1) return 1;
    if (fanId == 3 && fanCount >= 3) return 2;
    return 0;
}

int ReadStoredMode(int gpu, int column)
{
    if (!ValidColumn(column)) return 0;
    return settings::ReadGpuInt(gpu, settings::kCompany, settings::kApp, profiles::kFanColumns[column].modeName, 0);
}

bool ReadStoredFanStop(int gpu, int column)
{
    // An invalid column reads as allowed to stop, the same as a missing value.
    if (!ValidColumn(column)) return true;
    return settings::ReadGpuInt(gpu, settings::kCompany, settings::kApp, kStopNames[column], 1) != 0;
}

void WriteStoredMode(int gpu, int column, int mode)
{
    if (ValidColumn(column))
        settings::WriteGpuInt(gpu, settings::kCompany, settings::kApp, profiles::kFanColumns[column].modeName, mode);
}

void WriteStoredFanStop(int gpu, int column, bool mayStop)
{
    if (ValidColumn(column))
        settings::WriteGpuText(gpu, settings::kCompany, settings::kApp, kStopNames[column], mayStop ? L"1" : L"0");
}

bool ReadStoredPoint(int gpu, int column, int i, skin::CurvePercent* out)
{
    if (!ValidColumn(column)) return false;
    const std::wstring name = profiles::CurvePointName(profiles::kFanColumns[column], i);
    wchar_t text[32] = {};
    // The size is in bytes. A failed read, or text with no leading digits, returns false before
    // DecodeStoredPoint is reached.
    DWORD size = sizeof text;
    if (settings::ReadGpuValue(gpu, settings::kCompany, settings::kApp, name.c_str(), text, &size) != 0) return false;
    wchar_t* end = nullptr;
    const long long value = std::wcstoll(text, &end, 10);
    if (end == text) return false;
    return DecodeStoredPoint(value, out);
}

void WriteStoredPoint(int gpu, int column, int i, skin::CurvePercent point)
{
    if (!ValidColumn(column)) return;
    const std::wstring name = profiles::CurvePointName(profiles::kFanColumns[column], i);
    settings::WriteGpuText(gpu, settings::kCompany, settings::kApp, name.c_str(),
                           profiles::CurvePointText(point.temperature, point.speed).c_str());
}

bool ReadDriverPoint(int gpu, int fanId, int i, const FanCard& card, skin::CurvePercent* out)
{
    // i counts from 1, so the driver is asked for its points 0 ... 2.
    if (i < 1 || i > 3) return false;
    FanCurvePoint point{};
    if (getFanPolicyControlNvAPI(gpu, fanId, 1, i - 1, &point) != 0) return false;
    *out = DriverPointPercent(point.x, point.y, point.dutyQ16, card.minRpm, card.maxRpm);
    return true;
}

// A throwaway model, used only to ask where its default point i falls once its speed limits are
// set to the duty range.
skin::CurvePercent PercentDefaultPoint(const skin::Rect& plot, DutyRange duty, int i)
{
    skin::PolycurveModel model;
    model.SetPlot(plot);
    model.SetPointCount(kPercentPoints);
    model.SetSpeedLimit(0, duty.minimum);
    model.SetSpeedLimit(1, duty.maximum);
    return model.DefaultPoint(i);
}

} // namespace fanpage
