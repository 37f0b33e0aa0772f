/*
 * Keeps the process-wide skin paths in one function-local static and reads skin values through
 * GetPrivateProfileStringW. The Set functions replace the whole SkinPaths at once, and every
 * reader looks the paths up again on each call, so values read before the paths are set use empty
 * file names. Layout readers take an optional other file; text reads always go to textFile.
 */
#include "skin_files.h"

namespace {

SkinPaths& Paths()
{
    // Constructed on first use, so the paths exist whenever any reader runs, whatever the order of
    // static initialisation.
    static SkinPaths paths;
    return paths;
}

const wchar_t* LayoutOf(const wchar_t* layoutFile)
{
    return layoutFile ? layoutFile : Paths().layoutFile.c_str();
}

std::wstring ReadProfileValue(const wchar_t* file, const wchar_t* section, const wchar_t* key,
                              const wchar_t* def)
{
    // The size passed includes the terminator; longer values come back cut to fit.
    wchar_t buffer[skin::kMaxTextCount + 1] = {};
    GetPrivateProfileStringW(section, key, def, buffer, skin::kMaxTextCount + 1, file);
    return buffer;
}

} // namespace

const SkinPaths& GetSkinPaths()
{
    return Paths();
}

void SetSkinPaths(const SkinPaths& paths)
{
    Paths() = paths;
}

bool SetSkinPathsFromFolder(const std::wstring& programFolder)
{
    SkinPaths p;
    p.programFolder = programFolder;
    // Only a non-empty folder without a final separator gets a backslash; an empty folder stays
    // empty, leaving relative "UI\" paths.
    if (!p.programFolder.empty() && p.programFolder.back() != L'\\' && p.programFolder.back() != L'/')
        p.programFolder += L'\\';
    p.uiFolder = p.programFolder + L"UI\\";
    p.layoutFile = p.uiFolder + L"Mirvale.cfg";
    p.textFile = p.uiFolder + L"Mirvale.loc";
    // Every path must fit the 260-character buffers the readers share.
    if (p.layoutFile.size() > static_cast<size_t>(skin::kMaxTextCount)) return false;
    Paths() = p;
    return true;
}

bool SetSkinPathsFromProgram()
{
    wchar_t path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    // A length equal to MAX_PATH means the path was cut off.
    if (length == 0 || length >= MAX_PATH) return false;
    std::wstring folder(path, length);
    // The folder keeps everything up to and including the last separator.
    const size_t slash = folder.find_last_of(L"\\/");
    if (slash == std::wstring::npos) return false;
    return SetSkinPathsFromFolder(folder.substr(0, slash + 1));
}

std::wstring ReadSkinText(const wchar_t* section, const wchar_t* key, const wchar_t* def)
{
    return ReadProfileValue(Paths().textFile.c_str(), section, key, def);
}

std::wstring ReadSkinLayoutValue(const wchar_t* section, const wchar_t* key, const wchar_t* def,
                                 const wchar_t* layoutFile)
{
    return ReadProfileValue(LayoutOf(layoutFile), section, key, def);
}

int ReadSkinNumber(const wchar_t* key)
{
    long n[1] = {0};
    // Only the first token counts; a missing key reads "0", and text with no leading number also
    // gives 0.
    skin::ParseNumbers(ReadSkinLayoutValue(L"DIALOG", key, L"0"), n, 1);
    return static_cast<int>(n[0]);
}

std::wstring ReadSkinImagePath(const wchar_t* section, const wchar_t* key)
{
    const std::wstring name = ReadSkinLayoutValue(section, key, L"");
    // Nothing is prefixed to an empty name.
    return name.empty() ? std::wstring() : Paths().uiFolder + name;
}

std::wstring ReadSkinImagePathOr(const wchar_t* section, const wchar_t* key,
                                 const wchar_t* defaultName)
{
    std::wstring name = ReadSkinLayoutValue(section, key, L"");
    // The default applies only when the read value is empty; defaultName must not be null.
    if (name.empty()) name = defaultName;
    return Paths().uiFolder + name;
}

RECT ReadSkinPoint(const wchar_t* section, const wchar_t* key, double s, const wchar_t* layoutFile)
{
    int x = 0, y = 0;
    skin::ParsePoint(ReadSkinLayoutValue(section, key, L"", layoutFile), &x, &y);
    const int X = skin::ScaleCoord(x, s), Y = skin::ScaleCoord(y, s);
    // A point is returned as a one-pixel RECT at its scaled position.
    return RECT{X, Y, X + 1, Y + 1};
}

RECT ReadSkinRect(const wchar_t* section, const wchar_t* key, double s, const wchar_t* layoutFile)
{
    // ParseRect makes a missing right or bottom one pixel past left or top before scaling.
    return ToRECT(skin::ScaleRect(skin::ParseRect(ReadSkinLayoutValue(section, key, L"", layoutFile)), s));
}

RECT ReadSkinCheckBoxRect(const wchar_t* section, const wchar_t* key, double s, double d,
                          const wchar_t* layoutFile)
{
    int x = 0, y = 0;
    skin::ParsePoint(ReadSkinLayoutValue(section, key, L"", layoutFile), &x, &y);
    // x and y are passed unscaled; CheckBoxRect applies s and d itself.
    return ToRECT(skin::CheckBoxRect(x, y, s, d));
}

void ReadSkinColours(const wchar_t* section, const wchar_t* key, COLORREF colours[7],
                     const wchar_t* layoutFile)
{
    uint32_t parsed[7];
    skin::ParseColours(ReadSkinLayoutValue(section, (std::wstring(key) + L"CR").c_str(), L"",
                                           layoutFile), parsed);
    // ParseColours leaves missing entries at 0, so fewer than seven values still fill all seven
    // colours.
    for (int i = 0; i < 7; ++i) colours[i] = parsed[i];
}

bool ReadSkinTextFormat(const wchar_t* section, const wchar_t* key, UINT* flags,
                        const wchar_t* layoutFile)
{
    const std::wstring value =
        ReadSkinLayoutValue(section, (std::wstring(key) + L"FT").c_str(), L"", layoutFile);
    // flags is left untouched when the value is empty.
    if (value.empty()) return false;
    *flags = skin::ParseTextFormat(value);
    return true;
}
