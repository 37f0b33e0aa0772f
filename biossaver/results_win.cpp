/*
 * Takes the image and log bytes the worker kept and looks for the part number and chip code in the
 * first kScanLength bytes of each. It logs both, shows them in a yes/no box, and on yes opens a
 * save dialog that starts in Documents with a proposed name. It then writes the held image bytes
 * to the chosen path and logs the outcome. Texts are built narrow by the portable helpers and
 * widened with the ANSI code page only here, at the Windows boundary.
 */
#include "results_win.h"

#include "bios_texts.h"
#include "log_files_win.h"
#include "result_message.h"

#include <commdlg.h>
#include <shlobj.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tessaro {

namespace {

// The first kScanLength bytes, where the texts are looked for.
size_t HeadLength(const std::vector<uint8_t>& bytes) { return bytes.size() < kScanLength ? bytes.size() : kScanLength; }

std::wstring Widen(const std::string& text)
{
    if (text.empty())
        return std::wstring();
    // A first call with no buffer asks for the length in wide characters. A zero result gives an
    // empty text rather than a wrongly sized buffer.
    const int count = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(count > 0 ? count : 0, L'\0');
    if (count > 0)
        MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), &wide[0], count);
    return wide;
}

// The user's Documents: the program's own folder is under Program Files,
// where a program without administrator rights cannot write.
std::wstring DocumentsFolder()
{
    wchar_t path[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, path)))
        return std::wstring();
    return path;
}

// The save dialog; returns the chosen path or an empty text.
std::wstring AskSavePath(HWND owner, const std::wstring& proposed)
{
    wchar_t file[MAX_PATH] = {};
    // lstrcpynW cuts a proposal longer than MAX_PATH - 1 characters and always ends it with a
    // zero. The dialog edits this buffer in place and returns the chosen path in it.
    lstrcpynW(file, proposed.c_str(), MAX_PATH);
    const std::wstring folder = DocumentsFolder();
    OPENFILENAMEW dialog = {};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = L"ROM files(*.rom)\0*.rom\0All files(*.*)\0*.*\0";
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = file;
    dialog.nMaxFile = MAX_PATH;
    // Without a Documents folder, the dialog chooses its own starting folder.
    dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    dialog.lpstrTitle = L"Save as";
    dialog.lpstrDefExt = L"rom";
    // OFN_NOCHANGEDIR leaves the process's current folder as it was. OFN_OVERWRITEPROMPT makes the
    // dialog ask before an existing file is replaced.
    dialog.Flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST;
    // A cancel and a dialog failure both give an empty path, which the caller treats as not
    // saving.
    if (!GetSaveFileNameW(&dialog))
        return std::wstring();
    return file;
}

} // namespace

void ShowResultsAndSave(HWND owner, const wchar_t* caption, const Outcome& outcome)
{
    const std::vector<uint8_t>& image = outcome.image.Bytes();
    const std::vector<uint8_t>& log = outcome.log.Bytes();
    const std::optional<std::string> partNumber = FindPartNumber(image.data(), HeadLength(image));
    const std::optional<std::string> chipCode = FindChipCode(log.data(), HeadLength(log));
    diag::LogLine("apply", "BIOS read: part number %s, flash chip %s%s",
                  partNumber ? partNumber->c_str() : "not found", chipCode ? chipCode->c_str() : "not found",
                  outcome.rightsRefused ? "; the tool was refused administrator rights" : "");

    const std::wstring message = Widen(ResultMessage(partNumber, chipCode, outcome.rightsRefused));
    if (MessageBoxW(owner, message.c_str(), caption, MB_ICONINFORMATION | MB_YESNO) != IDYES)
        return;
    const std::wstring target = AskSavePath(owner, Widen(ProposedFileName(partNumber)));
    // The bytes read when the tool had finished, never the file read again.
    const bool saved = !target.empty() && outcome.image.IsHeld() && WriteWholeFile(target.c_str(), image);
    // The error is taken straight after the write, before the log call can change it. After a
    // cancel the target is empty, so nothing is logged.
    const unsigned long error = saved ? 0 : GetLastError();
    if (!target.empty())
        diag::LogLine("apply", saved ? "BIOS image saved as %s" : "BIOS image not saved as %s (error %lu)",
                      diag::Utf8(target.c_str()).c_str(), error);
    if (saved) {
        const std::wstring done = L"Saved VGA BIOS to \n \n" + target + L"\n \ndone!\n";
        MessageBoxW(owner, done.c_str(), caption, MB_ICONINFORMATION | MB_OK);
    }
}

} // namespace tessaro
