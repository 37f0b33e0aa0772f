// Stored settings as a damaged or hand-edited registry may hold them. Every
// line of the input is one stored text; it is read by each reader of stored
// values (numbers, the active profile, profile numbers, gadget choices, fan
// curve points, the lighting values), and the lighting values are applied to
// a recorded card and stored again. A reader must end, give a value in its
// range, and what it reads must store and read back unchanged.
#include "fake_hardware.h"
#include "fake_store.h"
#include "fan_rules.h"
#include "gadget_readings.h"
#include "led_settings.h"
#include "lighting_modes.h"
#include "profile_values.h"
#include "settings_text.h"

#include <cstdint>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

namespace {

void Check(bool ok)
{
    if (!ok) std::abort();
}

void NoSleep(int) {}

// Lines of at most 258 characters: what the long reader hands over.
std::vector<std::string> Lines(const uint8_t* data, size_t size)
{
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\n') {
            lines.emplace_back();
            continue;
        }
        if (data[i] != 0 && lines.back().size() < 258)
            lines.back() += static_cast<char>(data[i]);
    }
    return lines;
}

std::wstring Wide(const std::string& text)
{
    std::wstring wide;
    for (unsigned char c : text) wide += static_cast<wchar_t>(c);
    return wide;
}

void ReadNumberForms(const std::wstring& text)
{
    int32_t signedValue = 0;
    if (settings::ParseIntText(text.c_str(), signedValue)) {
        wchar_t again[settings::kNumberTextCount];
        settings::FormatIntText(signedValue, again);
        int32_t reread = 0;
        Check(settings::ParseIntText(again, reread) && reread == signedValue);
    }
    uint32_t unsignedValue = 0;
    if (settings::ParseUIntText(text.c_str(), unsignedValue)) {
        wchar_t again[settings::kNumberTextCount];
        settings::FormatUIntText(unsignedValue, again);
        uint32_t reread = 0;
        Check(settings::ParseUIntText(again, reread) && reread == unsignedValue);
    }

    Check(profiles::IsProfileNumber(profiles::ActiveProfileFromText(text.c_str())));
    const int number = profiles::ProfileNumberFromText(text.c_str());
    const int boost = profiles::BoostPercentFromProfile(number);
    Check(boost >= 0 && boost <= 255);
    for (int k = 1; k <= gadget::kGadgetCount; ++k)
        Check(gadget::IsValidReading(gadget::ReadingOrDefault(number, k)));
}

// A curve point as the fan page reads it: the leading decimal number.
void ReadCurvePoint(const std::wstring& text, std::vector<skin::CurvePercent>& points)
{
    wchar_t* end = nullptr;
    const long long value = std::wcstoll(text.c_str(), &end, 10);
    skin::CurvePercent p;
    if (end == text.c_str() || !fanpage::DecodeStoredPoint(value, &p))
        return;
    Check(p.temperature >= 0 && p.temperature <= 100 && p.speed >= 0 && p.speed <= 100);
    skin::CurvePercent again;
    if (p.temperature != 0 || p.speed != 0)
        Check(fanpage::DecodeStoredPoint(fanpage::EncodeStoredPoint(p), &again) && again == p);
    if (points.size() < 8) points.push_back(p);
}

void ApplyStoredLighting(const std::vector<std::string>& lines)
{
    using namespace lighting;
    test::FakeHardware hw;
    test::FakeStore store;
    hw.gpuCount = 1;
    hw.AddCurrentController(0, 2506);
    hw.present.insert({0, 0x92});
    hw.present.insert({0, 0x10});
    Controller controller{hw};
    controller.SetEntry(0, {2506, 0x2204, 0xF2961569u});
    LightingModes modes{controller, store, NoSleep};
    test::FakePage page;
    page.modes = &modes;
    modes.SetPage(&page);

    for (size_t i = 0; i < lines.size() && i < size_t(kLedKeyCount); ++i)
        store.values[{0, KeyInfo(LedKey(i)).name}] = lines[i];

    modes.LoadLedSettings();
    const LedSettings loaded = modes.Settings();
    for (int k = 0; k < kLedKeyCount; ++k)
        Check(MaskLoadedValue(LedKey(k), loaded.value[k]) == loaded.value[k]);
    page.checked = int(loaded[kLedMode]);
    modes.ApplyLedMode();
    modes.ApplyAllGpus(true);
    modes.RainbowStep();
    (void)modes.GpuTemperatureColour(0);

    // What was read is what a save stores and the next start reads.
    test::FakeStore saved;
    SaveGpuLedSettings(saved, 0, loaded);
    LedSettings reread;
    LoadGpuLedSettings(saved, 0, reread);
    for (int k = 0; k < kLedKeyCount; ++k)
        Check(reread.value[k] == loaded.value[k]);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<std::string> lines = Lines(data, size);
    std::vector<skin::CurvePercent> points;
    for (const std::string& line : lines) {
        const std::wstring text = Wide(line);
        ReadNumberForms(text);
        ReadCurvePoint(text, points);
    }
    if (!points.empty()) {
        fanpage::ClampAndOrder(points.data(), int(points.size()));
        for (size_t i = 1; i < points.size(); ++i)
            Check(points[i - 1].temperature <= points[i].temperature);
        for (int t : {-40, 0, 55, 100, 150})
            (void)fanpage::PanelCurveDuty(points.data(), int(points.size()), {20, 100}, true, t);
    }
    ApplyStoredLighting(lines);
    return 0;
}
