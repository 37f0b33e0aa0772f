/*
 * Creates the eight top-zone gadgets from their layout keys and keeps them in sync with the
 * readings. Gadget k sits at index k-1 with control ID kFirstGadgetId+k-1. ShowReadings pushes
 * each refresh, RestoreChoices reloads the stored reading per GPU, and OnGadgetCommand stores a
 * new choice when a gadget reports one.
 */
#include "top_zone.h"

#include "gadget_choices.h"

#include <cwchar>

bool TopZoneGadgets::Create(HWND parent, double scale, int fontOffset)
{
    bool all = true;
    // k runs from 1, so the layout keys are "Gadget1" to "Gadget8".
    for (int k = 1; k <= gadget::kGadgetCount; ++k) {
        wchar_t key[16];
        swprintf(key, 16, L"Gadget%d", k);
        CGadget& g = gadgets_[k - 1];
        // All eight are shown: the layout puts 5..8 in a second row, and the
        // settings page's gadget buttons 5..8 must change something visible.
        if (!g.CreateFromSkin(parent, gadget::kFirstGadgetId + k - 1, nullptr, L"Gadget", key,
                              nullptr, scale, fontOffset, gadget::DefaultReading(k),
                              gadget::DemoValue(k)))
            all = false;
    }
    return all;
}

CGadget& TopZoneGadgets::Gadget(int k)
{
    // Out-of-range k falls back to index 0, so callers always get a valid gadget.
    return gadgets_[k >= 1 && k <= gadget::kGadgetCount ? k - 1 : 0];
}

void TopZoneGadgets::ShowReadings(const int (&values)[gadget::kReadingCount], bool frameRateMode,
                                  bool manyFans, bool fahrenheit)
{
    for (CGadget& g : gadgets_) {
        g.SetFrameRateMode(frameRateMode);
        g.SetManyFans(manyFans);
        g.SetFahrenheit(fahrenheit);
        // The gadget's reading indexes the refresh table directly, so it must lie within
        // gadget::kReadingCount.
        g.SetValue(values[g.GetReading()]);
    }
}

void TopZoneGadgets::RestoreChoices(int gpu, const wchar_t* company, const wchar_t* app)
{
    for (int k = 1; k <= gadget::kGadgetCount; ++k)
        gadgets_[k - 1].SetReading(gadget::ReadGadgetChoice(gpu, k, company, app));
}

bool TopZoneGadgets::OnGadgetCommand(int id, int code, int gpu, int activeProfile,
                                     const wchar_t* company, const wchar_t* app)
{
    // For example, id kFirstGadgetId+2 gives k=3, which is gadgets_[2]; IDs outside the eight give
    // k outside 1..8 and are not handled.
    const int k = id - gadget::kFirstGadgetId + 1;
    if (code != CGadget::kReadingChosen || k < 1 || k > gadget::kGadgetCount) return false;
    // The gadget has already taken the chosen reading, so its current reading is what gets stored
    // and copied into the profile.
    gadget::StoreGadgetChoice(gpu, k, gadgets_[k - 1].GetReading(), activeProfile, company, app);
    return true;
}
