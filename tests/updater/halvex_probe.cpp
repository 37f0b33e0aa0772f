// Test helper for Halvex's end-to-end tests:
//   halvex_probe controls TITLE   one line per control of the visible window
//                                 titled TITLE: "id|class|enabled|l,t,r,b|text"
//                                 (rectangle in the window's client area; a
//                                 progress bar's text is its position; line
//                                 breaks as "\n"); first the window itself with
//                                 its screen rectangle
//   halvex_probe centre TITLE ID  screen point "x y" at the middle of control ID
//   halvex_probe close TITLE      posts WM_CLOSE, as the close button does
//   halvex_probe queryend TITLE   asks whether the session may end: prints 1 or 0
//   halvex_probe screen           the screen size as programs see it: "w h"
//   halvex_probe flashcrc N       CRC-16/XMODEM the controller's main flash
//                                 array should have from its application start
//                                 after image N is written into erased flash
// Exit code 1 when no such window, 2 for bad usage.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "firmware_images.h"
#include "loader_protocol.h"

namespace {

HWND FindVisible(const wchar_t* title)
{
    struct Search { const wchar_t* title; HWND found; } search = {title, nullptr};
    EnumWindows([](HWND hwnd, LPARAM param) -> BOOL {
        auto* s = reinterpret_cast<Search*>(param);
        wchar_t text[256];
        if (IsWindowVisible(hwnd) && GetWindowTextW(hwnd, text, 256) > 0 && wcscmp(text, s->title) == 0) {
            s->found = hwnd;
            return FALSE;
        }
        return TRUE;
    }, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

void PrintUtf8(const std::wstring& line)
{
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, line.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(bytes > 0 ? bytes : 1, '\0');
    WideCharToMultiByte(CP_UTF8, 0, line.c_str(), -1, &out[0], bytes, nullptr, nullptr);
    std::printf("%s\n", out.c_str());
}

std::wstring Text(HWND hwnd, const wchar_t* cls)
{
    wchar_t text[2048] = {};
    DWORD_PTR result = 0;
    if (wcscmp(cls, L"msctls_progress32") == 0) {
        SendMessageTimeoutW(hwnd, 0x0408 /* PBM_GETPOS */, 0, 0, SMTO_ABORTIFHUNG, 2000, &result);
        return std::to_wstring(result);
    }
    SendMessageTimeoutW(hwnd, WM_GETTEXT, 2048, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000, &result);
    std::wstring out;
    for (const wchar_t* c = text; *c; ++c) {
        if (*c == L'\n') out += L"\\n";
        else if (*c != L'\r') out += *c;
    }
    return out;
}

std::wstring Rect(const RECT& r)
{
    return std::to_wstring(r.left) + L"," + std::to_wstring(r.top) + L"," + std::to_wstring(r.right) + L"," +
           std::to_wstring(r.bottom);
}

int Controls(HWND dialog)
{
    RECT window{};
    GetWindowRect(dialog, &window);
    PrintUtf8(L"0|window|" + std::to_wstring(IsWindowEnabled(dialog) ? 1 : 0) + L"|" + Rect(window) + L"|" +
              Text(dialog, L""));
    EnumChildWindows(dialog, [](HWND hwnd, LPARAM parent) -> BOOL {
        wchar_t cls[64] = {};
        GetClassNameW(hwnd, cls, 64);
        RECT r{};
        GetWindowRect(hwnd, &r);
        MapWindowPoints(nullptr, reinterpret_cast<HWND>(parent), reinterpret_cast<POINT*>(&r), 2);
        PrintUtf8(std::to_wstring(GetDlgCtrlID(hwnd)) + L"|" + cls + L"|" +
                  std::to_wstring(IsWindowEnabled(hwnd) ? 1 : 0) + L"|" + Rect(r) + L"|" + Text(hwnd, cls));
        return TRUE;
    }, reinterpret_cast<LPARAM>(dialog));
    return 0;
}

int FlashCrc(int number)
{
    const halvex::FirmwareImage* image = halvex::FirmwareImageNumber(number);
    if (!image) return 2;
    std::vector<uint8_t> flash(0x8000 - image->flashStart, 0xFF);
    std::copy(image->data, image->data + image->length, flash.begin());
    std::printf("0x%04X\n", halvex::Crc16Xmodem(flash.data(), flash.size()));
    return 0;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc == 2 && std::wstring(argv[1]) == L"screen") {
        std::printf("%d %d\n", GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
        return 0;
    }
    if (argc < 3) return 2;
    const std::wstring command = argv[1];
    if (command == L"flashcrc") return FlashCrc(_wtoi(argv[2]));
    HWND window = FindVisible(argv[2]);
    if (!window) return 1;
    if (command == L"controls") return Controls(window);
    if (command == L"centre" && argc == 4) {
        HWND control = GetDlgItem(window, _wtoi(argv[3]));
        RECT r{};
        if (!control || !GetWindowRect(control, &r)) return 1;
        std::printf("%ld %ld\n", (r.left + r.right) / 2, (r.top + r.bottom) / 2);
        return 0;
    }
    if (command == L"close") return PostMessageW(window, WM_CLOSE, 0, 0) ? 0 : 1;
    if (command == L"queryend") {
        DWORD_PTR result = 1;
        SendMessageTimeoutW(window, WM_QUERYENDSESSION, 0, 0, SMTO_ABORTIFHUNG, 5000, &result);
        std::printf("%d\n", result ? 1 : 0);
        return 0;
    }
    return 2;
}
