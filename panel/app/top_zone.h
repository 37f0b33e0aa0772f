// The main window's eight top-zone gadgets (control IDs 12337..12344, layout
// section "Gadget", keys "Gadget1".."Gadget8"): created with their default
// readings and demo values, in two rows of four; fed by the readings
// refresh; their reading menus stored per GPU.
//
// Wiring in the main window:
//   OnInitDialog:     topZone_.Create(hwnd_, GetScale(), GetFontOffset());
//   readings refresh: topZone_.ShowReadings(values, frameRateMode, fanCount > 2,
//                                           settings::IsFahrenheit(kCompany, kApp));
//   OnCommand(id, code): if (topZone_.OnGadgetCommand(id, code, selectedGpu,
//                                               profiles.CurrentProfile())) return true;
//   GPU change:       topZone_.RestoreChoices(selectedGpu)  (or the profile's gadgets)
#pragma once

#include "gadget.h"
#include "gadget_readings.h"

class TopZoneGadgets {
public:
    TopZoneGadgets() = default;

    // The eight gadgets with readings 0, 6, 7, 8, 3, 11, 9, 10 and their demo
    // values (1177, 26, 1212, 115, 3505, 104, 130, 27) until the first
    // refresh. False when a gadget could not be made.
    bool Create(HWND parent, double scale, int fontOffset);

    // Gadget k (1..8); k outside 1..8 gives gadget 1.
    CGadget& Gadget(int k);

    // Every gadget shows its reading's value from the refresh table (the
    // twenty readings, indexed as gadget::Reading).
    void ShowReadings(const int (&values)[gadget::kReadingCount], bool frameRateMode,
                      bool manyFans, bool fahrenheit);

    // Each gadget shows the reading stored for gpu (default where none).
    void RestoreChoices(int gpu, const wchar_t* company, const wchar_t* app);

    // A gadget's kReadingChosen notification: its reading is stored for gpu
    // and copied into profile activeProfile. True when it was one.
    bool OnGadgetCommand(int id, int code, int gpu, int activeProfile, const wchar_t* company,
                         const wchar_t* app);

private:
    CGadget gadgets_[gadget::kGadgetCount];
};
