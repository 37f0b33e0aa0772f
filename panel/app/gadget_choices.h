// The gadgets' stored choices: which reading each of the eight top-zone
// gadgets shows, per GPU ("Gadget1" ... "Gadget8") and copied into the
// active profile ("UserMode%dGadget%d").
#pragma once

namespace gadget {

// The reading stored for gadget k (1..8) of gpu; the gadget's default when
// the value is missing, unreadable or not one of the twenty readings.
int ReadGadgetChoice(int gpu, int gadgetNumber, const wchar_t* company, const wchar_t* app);

// What the reading menu stores (also when it was closed without a choice):
// "Gadget<k>" = reading for gpu, then every stored "Gadget<c>" (c = 1..8)
// copied to "UserMode<activeProfile>Gadget<c>". Write failures are ignored.
void StoreGadgetChoice(int gpu, int gadgetNumber, int reading, int activeProfile,
                       const wchar_t* company, const wchar_t* app);

// Restore All: gadgets 1..8 of gpu back to their default readings.
void WriteDefaultGadgetChoices(int gpu, const wchar_t* company, const wchar_t* app);

} // namespace gadget
