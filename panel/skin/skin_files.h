// The skin folder and the readers every window and control uses. Values are
// read from the INI files on every call (no cache); a key present with an
// empty value reads as empty, not as the default.
#pragma once

#include "skin_values.h"

#include <windows.h>

#include <string>

struct SkinPaths {
    std::wstring programFolder;   // ends with a backslash
    std::wstring uiFolder;        // programFolder + "UI\"
    std::wstring layoutFile;      // uiFolder + "Mirvale.cfg"
    std::wstring textFile;        // uiFolder + "Mirvale.loc"
};

// The process-wide paths; set once at start-up, before any window exists.
const SkinPaths& GetSkinPaths();
// From the running executable's folder; false when its path is too long.
bool SetSkinPathsFromProgram();
// From a given program folder (with or without the final backslash).
bool SetSkinPathsFromFolder(const std::wstring& programFolder);
// Explicit paths, for tools that show a skin from elsewhere.
void SetSkinPaths(const SkinPaths& paths);

// Text file: the value, or def when the key is missing.
std::wstring ReadSkinText(const wchar_t* section, const wchar_t* key, const wchar_t* def);
// Layout file, section "DIALOG": a signed decimal, 0 when missing.
int ReadSkinNumber(const wchar_t* key);
// Layout file: uiFolder + value, or empty when the value is missing or empty.
std::wstring ReadSkinImagePath(const wchar_t* section, const wchar_t* key);
// As above, with a file name used like a read value when the key is missing or empty.
std::wstring ReadSkinImagePathOr(const wchar_t* section, const wchar_t* key,
                                 const wchar_t* defaultName);

// The readers below take an optional layout file (null: the skin's).
RECT ReadSkinPoint(const wchar_t* section, const wchar_t* key, double s,
                   const wchar_t* layoutFile = nullptr);
RECT ReadSkinRect(const wchar_t* section, const wchar_t* key, double s,
                  const wchar_t* layoutFile = nullptr);
RECT ReadSkinCheckBoxRect(const wchar_t* section, const wchar_t* key, double s, double d,
                          const wchar_t* layoutFile = nullptr);
// Seven GDI colours from key + "CR".
void ReadSkinColours(const wchar_t* section, const wchar_t* key, COLORREF colours[7],
                     const wchar_t* layoutFile = nullptr);
// Text flags from key + "FT"; false (none) when missing or empty.
bool ReadSkinTextFormat(const wchar_t* section, const wchar_t* key, UINT* flags,
                        const wchar_t* layoutFile = nullptr);
// A raw layout value (at most 259 characters).
std::wstring ReadSkinLayoutValue(const wchar_t* section, const wchar_t* key, const wchar_t* def,
                                 const wchar_t* layoutFile = nullptr);

inline RECT ToRECT(const skin::Rect& r)
{
    return RECT{r.left, r.top, r.right, r.bottom};
}
