/*
 * Builds the information page's caption and value labels from the skin and keeps them in step with
 * the selected GPU. OnInitDialog reads each caption from the skin text section, seeds texts_ with
 * the captions and the rows' initial values, creates the labels with one shared font and then
 * refreshes. Each refresh reads through a GpuInfoSource into texts_, and ShowTexts copies only
 * changed texts to the labels.
 */
#include "info_dlg.h"

#include "info_source_win.h"
#include "program_version.h"
#include "skin_files.h"
#include "skin_fonts.h"

namespace {

constexpr wchar_t kSection[] = L"Information";
constexpr COLORREF kTextColour = RGB(255, 255, 255);

// Only a changed text is set: setting a label's text repaints it at once.
void SetTextIfChanged(CTransparentStatic2& label, const std::wstring& text)
{
    wchar_t shown[260] = {};
    GetWindowTextW(label.GetSafeHwnd(), shown, 260);
    if (text != shown)
        SetWindowTextW(label.GetSafeHwnd(), text.c_str());
}

} // namespace

bool InfoDlg::OnInitDialog()
{
    CCDlg::OnInitDialog();
    const double s = GetScale();

    std::wstring captions[info::kInfoRowCount];
    for (int row = 0; row < info::kInfoRowCount; ++row)
        captions[row] = ReadSkinText(kSection, info::kInfoRows[row].captionKey,
                                     info::kInfoRows[row].captionDefault);
    // texts_ must be filled before the labels are created, since each label takes its first text
    // from it.
    texts_ = info::InitialInfoTexts(captions);

    textFont_ = CreateSkinFont(kSkinFaceBody, skin::ScaleFont(18, s, GetFontOffset()), FW_HEAVY);
    for (int row = 0; row < info::kInfoRowCount; ++row) {
        const info::InfoRowDefinition& entry = info::kInfoRows[row];
        captions_[row].CreateFromSkin(texts_.caption[row].c_str(), SS_LEFT, hwnd_, entry.captionId,
                                      nullptr, kSection, entry.captionLayoutKey, textFont_.Get(), s,
                                      kTextColour);
        values_[row].CreateFromSkin(texts_.value[row].c_str(), SS_LEFT, hwnd_, entry.valueId,
                                    nullptr, kSection, entry.valueLayoutKey, textFont_.Get(), s,
                                    kTextColour);
    }
    Refresh();
    return true;
}

bool InfoDlg::OnShowWindow(bool show, int /*status*/)
{
    if (show)
        Refresh();
    return false;   // default handling too
}

void InfoDlg::Refresh()
{
    // A GPU change can arrive before the window exists; with no labels there is nothing to
    // refresh.
    if (!hwnd_)
        return;
    // Without a host the page reads GPU 0.
    GpuInfoSource source(Host() ? Host()->SelectedGpu() : 0);
    info::RefreshInfoTexts(source, RunningProgramVersion(), texts_);
    ShowTexts();
}

void InfoDlg::ShowTexts()
{
    for (int row = 0; row < info::kInfoRowCount; ++row) {
        SetTextIfChanged(captions_[row], texts_.caption[row]);
        SetTextIfChanged(values_[row], texts_.value[row]);
    }
}
