// Short texts the main window puts together for the user: the name of a GPU
// where several cards share one, and the tray icon's tip. Portable.
#pragma once

#include <string>
#include <vector>

namespace panellabels {

// names[gpu] as the menu and the header show it: "#2 NVIDIA GeForce RTX
// 4070 Ti" when another GPU has the same name, else the name alone. An
// empty name reads "GPU #n".
std::wstring GpuLabel(const std::vector<std::wstring>& names, int gpu);

// The tray tip: "Kestrovan", the active profile with its button caption and
// the selected GPU's temperature ("--" when it cannot be read) in the unit
// of the panel. At most 127 characters (the shell's limit).
std::wstring TrayTip(int profile, const std::wstring& profileCaption, bool temperatureRead,
                     int temperatureC, bool fahrenheit);

} // namespace panellabels
