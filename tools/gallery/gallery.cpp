// The skin gallery: the skin's main window with a page that holds one
// skinned control of each kind.
//
//   gallery.exe [--shrink WIDTH] [--ui FOLDER] [--layout FILE] [--map FILE] [--page plots]
//
// --shrink   window width (default: the skin's "Shrink"); 1920 is scale 1.0
// --ui       the skin folder (default: ..\dist\UI\ from the program)
// --layout   the gallery page's layout (default: gallery.cfg beside the program)
// --map      file that receives the controls' screen rectangles, for tests
// --page     "plots": the fan-curve editors and history graphs instead
#include "gallery_main.h"
#include "message_loop.h"
#include "skin_files.h"
#include "skin_fonts.h"
#include "skin_image.h"

#include <shellapi.h>

#include <string>

namespace {

std::wstring ProgramFolder()
{
    wchar_t path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    const size_t slash = folder.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : folder.substr(0, slash + 1);
}

std::wstring WithSlash(std::wstring folder)
{
    if (!folder.empty() && folder.back() != L'\\' && folder.back() != L'/') folder += L'\\';
    return folder;
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    const std::wstring program = ProgramFolder();
    std::wstring ui = program + L"..\\dist\\UI\\";
    std::wstring layout = program + L"gallery.cfg";
    std::wstring map;
    int shrink = -1;
    bool plots = false;

    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    for (int i = 1; argv && i + 1 < argc; i += 2) {
        const std::wstring option = argv[i];
        if (option == L"--shrink") shrink = _wtoi(argv[i + 1]);
        else if (option == L"--ui") ui = WithSlash(argv[i + 1]);
        else if (option == L"--layout") layout = argv[i + 1];
        else if (option == L"--map") map = argv[i + 1];
        else if (option == L"--page") plots = std::wstring(argv[i + 1]) == L"plots";
    }
    if (argv) LocalFree(argv);

    SkinPaths paths;
    paths.programFolder = program;
    paths.uiFolder = ui;
    paths.layoutFile = ui + L"Mirvale.cfg";
    paths.textFile = ui + L"Mirvale.loc";
    SetSkinPaths(paths);

    GdiplusSession gdiplus;
    if (!gdiplus.Ok()) return 1;
    RegisterSkinFonts(ui);

    const int margin = ReadSkinNumber(L"Margin");
    if (shrink < 0) shrink = ReadSkinNumber(L"Shrink");
    int result;
    {
        GalleryMain main(layout, map, plots);
        CCDlg::Placement centred;
        main.SetSkin(L"Skin Gallery",
                     ReadSkinImagePathOr(L"DIALOG", L"Info", L"bg.jpg").c_str(), centred, margin,
                     shrink, ReadSkinNumber(L"Offset"), SW_SHOW, false);
        result = static_cast<int>(main.DoModal(102, nullptr));
    }
    UnregisterSkinFonts(ui);
    return result < 0 ? 1 : 0;
}
