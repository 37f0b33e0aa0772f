// The skin's private fonts and the one way controls create a font.
#pragma once

#include "win_owners.h"

#include <string>

// Face names the controls ask for.
extern const wchar_t kSkinFaceTitle[];   // "Vivadevu": titles, buttons, labels
extern const wchar_t kSkinFaceValue[];   // "Rorada Devi Dera Zedu": gadget values
extern const wchar_t kSkinFaceBody[];    // "Arial": page body texts

// Registers "fonts\Vivadevu Regular.ttf" and "fonts\BergenMono-SemiBold.otf"
// from uiFolder for this process only; returns how many were added (a
// missing file is no error: its face falls back to a substitute).
int RegisterSkinFonts(const std::wstring& uiFolder);
void UnregisterSkinFonts(const std::wstring& uiFolder);

// Positive cell height in pixels, width 0, no italic, underline or strike-out,
// default character set, precision and quality.
skin::Font CreateSkinFont(const wchar_t* face, int heightPixels, int weight = FW_NORMAL);
