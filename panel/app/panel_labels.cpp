/*
 * Builds the short user-facing texts declared in the header from plain strings and numbers,
 * without any window calls.
 */
#include "panel_labels.h"

#include <cwchar>

namespace panellabels {

std::wstring GpuLabel(const std::vector<std::wstring>& names, int gpu)
{
    if (gpu < 0 || gpu >= static_cast<int>(names.size())) return std::wstring();
    const std::wstring number = L"#" + std::to_wstring(gpu + 1);
    const std::wstring& name = names[static_cast<size_t>(gpu)];
    // An unnamed GPU gets its 1-based number, so index 1 reads "GPU #2".
    if (name.empty()) return L"GPU " + number;
    // The number is added only when some other index has the same name: with names {"A", "A"}, GPU
    // 1 reads "#2 A", while a unique name stands alone.
    for (int other = 0; other < static_cast<int>(names.size()); ++other)
        if (other != gpu && names[static_cast<size_t>(other)] == name) return number + L" " + name;
    return name;
}

std::wstring TrayTip(int profile, const std::wstring& profileCaption, bool temperatureRead,
                     int temperatureC, bool fahrenheit)
{
    std::wstring tip = L"Kestrovan\nProfile " + std::to_wstring(profile);
    if (!profileCaption.empty()) tip += L": " + profileCaption;
    tip += L"\nGPU ";
    // Fahrenheit is computed in integers, and the +324 in place of +320 rounds to the nearest
    // degree: 21 °C gives (378 + 324) / 10 = 70, for an exact 69.8.
    if (temperatureRead)
        tip += std::to_wstring(fahrenheit ? (18 * temperatureC + 324) / 10 : temperatureC);
    else
        tip += L"--";
    tip += fahrenheit ? L" \u00B0F" : L" \u00B0C";
    // The cut can fall inside the caption or the unit, since the caption's length is not limited.
    if (tip.size() > 127) tip.resize(127);
    return tip;
}

} // namespace panellabels
