/*
 * Reads and writes the per-GPU gadget choices as integer values named "Gadget1" to "Gadget8", and
 * mirrors the stored ones into the active profile.
 */
#include "gadget_choices.h"

#include "gadget_readings.h"
#include "settings_store.h"

#include <cwchar>

namespace gadget {
namespace {

void GadgetValueName(int k, wchar_t (&name)[16])
{
    swprintf(name, 16, L"Gadget%d", k);
}

} // namespace

int ReadGadgetChoice(int gpu, int gadgetNumber, const wchar_t* company, const wchar_t* app)
{
    wchar_t name[16];
    GadgetValueName(gadgetNumber, name);
    // A missing value reads as -1, which ReadingOrDefault turns into the gadget's default.
    return ReadingOrDefault(settings::ReadGpuInt(gpu, company, app, name, -1), gadgetNumber);
}

void StoreGadgetChoice(int gpu, int gadgetNumber, int reading, int activeProfile,
                       const wchar_t* company, const wchar_t* app)
{
    wchar_t name[16];
    GadgetValueName(gadgetNumber, name);
    settings::WriteGpuInt(gpu, company, app, name, reading);
    // The active profile keeps all eight choices as they stand now.
    for (int c = 1; c <= kGadgetCount; ++c) {
        GadgetValueName(c, name);
        wchar_t text[settings::kNumberValueCount];
        // The size is in bytes, not characters.
        DWORD size = sizeof text;
        // A nonzero result means the value could not be read; that gadget's profile copy is then
        // left as it was.
        if (settings::ReadGpuValue(gpu, company, app, name, text, &size) != 0) continue;
        wchar_t copyName[32];
        // Example: profile 3 and gadget 5 give "UserMode3Gadget5".
        swprintf(copyName, 32, L"UserMode%dGadget%d", activeProfile, c);
        settings::WriteGpuText(gpu, company, app, copyName, text);
    }
}

void WriteDefaultGadgetChoices(int gpu, const wchar_t* company, const wchar_t* app)
{
    wchar_t name[16];
    for (int k = 1; k <= kGadgetCount; ++k) {
        GadgetValueName(k, name);
        settings::WriteGpuInt(gpu, company, app, name, DefaultReading(k));
    }
}

} // namespace gadget
