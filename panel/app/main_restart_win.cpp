// The hand-over of a restart: the settings page's new window size starts a
// second copy with "/R", which closes this one. The user comes back to the
// page he was on, and a readings log that was running goes on in its file.
#include "main_dlg.h"

#include "app_settings.h"
#include "main_ids.h"
#include "readings_refresh.h"
#include "reg_key.h"
#include "settings_store.h"

using namespace mainwnd;

namespace {

constexpr wchar_t kResumePage[] = L"ResumePage";
constexpr wchar_t kResumeLog[] = L"ResumeReadingsLog";

// Read and removed: a hand-over is taken once, by the next copy only.
std::wstring TakeAppText(const wchar_t* name)
{
    RegKey key;
    if (settings::OpenAppKey(key.Receive(), settings::kCompany, settings::kApp) != 0) return {};
    wchar_t text[MAX_PATH + 1] = {};
    DWORD size = sizeof text;
    const bool read = settings::QueryTextValue(key.Get(), name, text, &size) == 0;
    RegDeleteValueW(key.Get(), name);
    return read ? std::wstring(text) : std::wstring();
}

} // namespace

void CMainDlg::PrepareRestart()
{
    int page = 0;
    for (int i = 0; i < kPageButtonCount; ++i)
        if (pageButtons_[i].IsChecked()) page = kPageButtons[i];
    settings::WriteAppInt(settings::kCompany, settings::kApp, kResumePage, page);
    // The log is closed by this copy's end; the next copy opens it again.
    settings::WriteAppText(settings::kCompany, settings::kApp, kResumeLog,
                           readingsLog_.Running() ? readingsLog_.Path().c_str() : L"");
}

void CMainDlg::TakeOverFromRestart()
{
    const std::wstring page = TakeAppText(kResumePage);
    const std::wstring log = TakeAppText(kResumeLog);
    if (!options_.restart) return;   // left over from a restart that never came
    resumePage_ = page.empty() ? 0 : _wtoi(page.c_str());
    resumeLog_ = log;
}

void CMainDlg::ResumeAfterRestart()
{
    if (resumePage_ != 0 && PageButton(resumePage_)) ShowPage(resumePage_);
    resumePage_ = 0;
    if (resumeLog_.empty() || gpuCount_ <= 0) return;
    std::wstring error;
    if (readingsLog_.Start(resumeLog_, readings::MostFans(gpuCount_), &error))
        WriteReadingsLogTick();
    else
        tray_.ShowBalloon(L"Readings log stopped", error.c_str());
    resumeLog_.clear();
}
