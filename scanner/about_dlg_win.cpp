/*
 * Builds the About box text from the name plus major.minor of the running program's file version,
 * and shows it in the dialog.
 */
#include "about_dlg_win.h"

#include "own_version_win.h"
#include "resource.h"

#include <string>

std::wstring AboutText()
{
    std::wstring text = L"zentrac";
    VS_FIXEDFILEINFO fixed;
    if (!diag::ReadOwnVersion(fixed)) return text;
    // The high word of dwFileVersionMS is the major number and the low word the minor one, so
    // major 2 and minor 5 give "Version 2.5".
    return text + L", Version " + std::to_wstring(HIWORD(fixed.dwFileVersionMS)) + L"." +
           std::to_wstring(LOWORD(fixed.dwFileVersionMS));
}

bool CAboutDlg::OnInitDialog()
{
    SetDlgItemTextW(hwnd_, IDC_ABOUT_VERSION, AboutText().c_str());
    return true;
}
