// Control identifiers of the lighting page.
//
// Portable: no Windows headers.
#pragma once

namespace ledpage {

// Mode buttons: LED ONOFF, then one per mode in kModeOfButton order.
constexpr int kButtonOnOff = 12460;
constexpr int kFirstModeButton = 12461, kLastModeButton = 12474;
constexpr int kButtonGpuTemp = 12461, kButtonStill = 12462, kButtonRainbow = 12463,
              kButtonNvCtrl = 12464, kButtonBreath = 12465, kButtonCycle = 12466,
              kButtonStrobe = 12467, kButtonArgbSync = 12468, kButtonColorBlocking = 12469,
              kButtonTwinkle = 12470, kButtonWave = 12471, kButtonWingSpread = 12472,
              kButtonDualColor = 12473, kButtonDynaLight = 12474;
constexpr int kButtonAutoArgb = 12475;      // toggles LedCtrlAutoARGB
constexpr int kButtonSyncOnOff = 12476;     // ARGB Sync ONOFF (LedCtrlARGBSync)
constexpr int kButtonFirmware = 12477;      // "F/W upgrade available": starts the updater
constexpr int kButtonReset = 12478;         // driver zones' own defaults
constexpr int kButtonPowerOnDefault = 12479;
constexpr int kButtonApply = 12480;

// Parameter sliders.
constexpr int kSliderLedBright = 12482, kSliderBreathBright = 12483, kSliderBreathSpeed = 12484,
              kSliderCycleDirection = 12485, kSliderCycleSpeed = 12486,
              kSliderStrobeDirection = 12487, kSliderStrobeSpeed = 12488,
              kSliderBlockAmount = 12489, kSliderBlockFlow = 12490, kSliderBlockDirection = 12491,
              kSliderBlockSpeed = 12492, kSliderTwinkleSpeed = 12493,
              kSliderWaveDirection = 12494, kSliderWaveSpeed = 12495,
              kSliderWingDirection = 12496, kSliderWingSpeed = 12497,
              kSliderGpuTemperature = 12498, kSliderRainbowBright = 12499,
              kSliderRainbowSpeed = 12500;
constexpr int kFirstParameterSlider = 12482, kLastParameterSlider = 12500;

// Colour editor: sliders R, G, B, L, W, LOGO; their values; their captions.
constexpr int kSliderColorR = 12542, kSliderColorG = 12543, kSliderColorB = 12544,
              kSliderColorL = 12545, kSliderColorW = 12546, kSliderColorLogo = 12547;
constexpr int kFirstColourValue = 12548;     // 12548..12553, same order
constexpr int kFirstColourCaption = 12554;   // 12554..12559, same order
constexpr int kColourSliderCount = 6;

constexpr int kTextVersion = 12532;          // the controller code
constexpr int kColourWheel = 12560;
constexpr int kSeparator = 12541;
// Refusals and notices of the page (a save to flash that could not start).
constexpr int kTextNotice = 12561;
// "No lighting controller was found on this card", in place of the modes.
constexpr int kTextNoController = 12522;

// Temperature markers A-C and the swatches.
constexpr int kFirstMarker = 12562, kLastMarker = 12564;
constexpr int kSwatchGpuTempA = 12565;       // 12565..12568: bands A-D
constexpr int kSwatchStill = 12569, kSwatchNvCtrl = 12570, kSwatchBreath = 12571,
              kSwatchBreathB = 12572, kSwatchStrobe = 12573;
constexpr int kSwatchBlockA = 12574;         // 12574..12577: blocks A-D
constexpr int kSwatchTwinkleA = 12578, kSwatchTwinkleB = 12579, kSwatchWingA = 12580,
              kSwatchWingB = 12581, kSwatchDualA = 12582, kSwatchDualB = 12583;
constexpr int kFirstSwatch = 12565, kLastSwatch = 12583;

} // namespace ledpage
