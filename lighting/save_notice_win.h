// The busy-end notice that a finished save to flash posts to the main
// window: message 2050 with wParam 0x00010000 and lParam 0x00020000.
#pragma once

namespace lighting {

constexpr unsigned kSaveDoneMessage = 0x802;
constexpr unsigned long kSaveDoneWParam = 0x00010000;
constexpr long kSaveDoneLParam = 0x00020000;

// FlashSaver::NotifyDone for a window handle.
void PostSaveDone(void* window);

} // namespace lighting
