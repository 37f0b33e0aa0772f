#include "results_win.h"

#include "bios_texts.h"
#include "log_files_win.h"
#include "result_message.h"
#include "run_folder_win.h"

#include <commdlg.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tessaro {

namespace {

// The first kScanLength bytes of a file; empty when it cannot be read.
std::vector<uint8_t> ReadHead(const wchar_t* path)
{
    std::vector<uint8_t> head;
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return head;
    head.resize(kScanLength);
    DWORD got = 0;
    if (!ReadFile(file, head.data(), static_cast<DWORD>(head.size()), &got, nullptr))
        got = 0;
    head.resize(got);
    CloseHandle(file);
    return head;
}

std::wstring Widen(const std::string& text)
{
    if (text.empty())
        return std::wstring();
    const int count = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(count > 0 ? count : 0, L'\0');
    if (count > 0)
        MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), &wide[0], count);
    return wide;
}

std::wstring ProgramFolder()
{
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return std::wstring();
    std::wstring folder(path, length);
    const size_t slash = folder.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : folder.substr(0, slash);
}

// The save dialog; returns the chosen path or an empty text.
std::wstring AskSavePath(HWND owner, const std::wstring& proposed)
{
    wchar_t file[MAX_PATH] = {};
    lstrcpynW(file, proposed.c_str(), MAX_PATH);
    const std::wstring folder = ProgramFolder();
    OPENFILENAMEW dialog = {};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = L"ROM files(*.rom)\0*.rom\0All files(*.*)\0*.*\0";
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = file;
    dialog.nMaxFile = MAX_PATH;
    dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    dialog.lpstrTitle = L"Save as";
    dialog.lpstrDefExt = L"rom";
    dialog.Flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST;
    if (!GetSaveFileNameW(&dialog))
        return std::wstring();
    return file;
}

} // namespace

void ShowResultsAndSave(HWND owner, const wchar_t* caption, const Job& job, bool rightsRefused)
{
    const std::vector<uint8_t> image = ReadHead(job.imagePath);
    const std::vector<uint8_t> log = ReadHead(job.logPath);
    const std::optional<std::string> partNumber = FindPartNumber(image.data(), image.size());
    const std::optional<std::string> chipCode = FindChipCode(log.data(), log.size());
    DeleteFileW(job.logPath);
    diag::LogLine("apply", "BIOS read: part number %s, flash chip %s%s",
                  partNumber ? partNumber->c_str() : "not found", chipCode ? chipCode->c_str() : "not found",
                  rightsRefused ? "; the tool was refused administrator rights" : "");

    const std::wstring message = Widen(ResultMessage(partNumber, chipCode, rightsRefused));
    if (MessageBoxW(owner, message.c_str(), caption, MB_ICONINFORMATION | MB_YESNO) == IDYES) {
        const std::wstring target = AskSavePath(owner, Widen(ProposedFileName(partNumber)));
        const bool saved = !target.empty() && CopyFileW(job.imagePath, target.c_str(), FALSE);
        const unsigned long error = saved ? 0 : GetLastError();
        if (!target.empty())
            diag::LogLine("apply", saved ? "BIOS image saved as %s" : "BIOS image not saved as %s (error %lu)",
                          diag::Utf8(target.c_str()).c_str(), error);
        if (saved) {
            const std::wstring done = L"Saved VGA BIOS to \n \n" + target + L"\n \ndone!\n";
            MessageBoxW(owner, done.c_str(), caption, MB_ICONINFORMATION | MB_OK);
        }
    }
    DeleteFileW(job.imagePath);
    DeleteFolderTree(job.runFolder);
}

} // namespace tessaro
