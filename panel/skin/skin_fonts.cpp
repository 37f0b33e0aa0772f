/*
 * Defines the face names controls ask for, registers the two bundled font files for this process
 * only and creates fonts as owning skin::Font objects. UnregisterSkinFonts rebuilds the same
 * paths, so it needs the uiFolder given to RegisterSkinFonts.
 */
#include "skin_fonts.h"

const wchar_t kSkinFaceTitle[] = L"Vivadevu";
const wchar_t kSkinFaceValue[] = L"Rorada Devi Dera Zedu";
const wchar_t kSkinFaceBody[] = L"Arial";

namespace {
const wchar_t* const kFontFiles[] = {L"fonts\\Vivadevu Regular.ttf",
                                     L"fonts\\BergenMono-SemiBold.otf"};
}

int RegisterSkinFonts(const std::wstring& uiFolder)
{
    int added = 0;
    for (const wchar_t* file : kFontFiles) {
        // A file counts once if AddFontResourceExW added at least one font from it.
        if (AddFontResourceExW((uiFolder + file).c_str(), FR_PRIVATE, nullptr) > 0) ++added;
    }
    return added;
}

void UnregisterSkinFonts(const std::wstring& uiFolder)
{
    for (const wchar_t* file : kFontFiles)
        RemoveFontResourceExW((uiFolder + file).c_str(), FR_PRIVATE, nullptr);
}

skin::Font CreateSkinFont(const wchar_t* face, int heightPixels, int weight)
{
    return skin::Font(CreateFontW(heightPixels, 0, 0, 0, weight, FALSE, FALSE, FALSE,
                                  DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                  DEFAULT_QUALITY, DEFAULT_PITCH, face));
}
