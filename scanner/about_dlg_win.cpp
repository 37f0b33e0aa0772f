#include "about_dlg_win.h"

#include "resource.h"

#include <vector>

std::wstring AboutText()
{
    std::wstring text = L"zentrac";
    wchar_t path[MAX_PATH] = {};
    if (!GetModuleFileNameW(nullptr, path, MAX_PATH)) return text;
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path, &ignored);
    if (size == 0) return text;
    std::vector<unsigned char> info(size);
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT fixedLength = 0;
    if (!GetFileVersionInfoW(path, 0, size, info.data()) ||
        !VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &fixedLength) || !fixed)
        return text;
    return text + L", Version " + std::to_wstring(HIWORD(fixed->dwFileVersionMS)) + L"." +
           std::to_wstring(LOWORD(fixed->dwFileVersionMS));
}

bool CAboutDlg::OnInitDialog()
{
    SetDlgItemTextW(hwnd_, IDC_ABOUT_VERSION, AboutText().c_str());
    return true;
}
