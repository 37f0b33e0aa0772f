// CCDlg: the skinned dialog every window of the panel is built on (main
// window and pages). A borderless popup whose surface is one skin picture
// scaled to the chosen window width; it hands its scale, DPI factor and title
// font to its controls, lets the user drag the main window by any background
// point, and keeps Enter and Esc from closing anything.
#pragma once

#include <memory>

#include "dialog.h"
#include "transparent_static2.h"
#include "win_owners.h"

#include <string>

class CCDlg : public skin::Dialog {
public:
    // Where the window goes: only x and y count; all four 0 centres it.
    struct Placement {
        int x = 0, y = 0, width = 0, height = 0;
    };

    static constexpr int kTitleLabelId = 12415;

    CCDlg(int templateId, HWND parent);

    // Before Create/DoModal. margin <= 0 becomes 1920; shrink <= 0 or above
    // margin becomes 1280. showCommand is applied once the background is built.
    void SetSkin(const wchar_t* title, const wchar_t* backgroundPath, const Placement& placement,
                 int margin, int shrink, int fontOffset, int showCommand, bool isPage);

    // Pages: modeless from the template; the main window runs with DoModal.
    bool Create(int templateId, HWND parent) override;
    bool Create() { return Create(templateId_, parent_); }
    int TemplateId() const { return templateId_; }

    double GetScale() const { return scale_; }
    int GetFontOffset() const { return fontOffset_; }
    double GetDpiFactor() const { return dpiFactor_; }
    HFONT GetTitleFont() const { return titleFont_.Get(); }
    int GetMargin() const { return margin_; }
    int GetShrink() const { return shrink_; }
    bool IsPage() const { return isPage_ != 0; }
    const wchar_t* GetTitle() const { return title_; }

    bool PreTranslateMessage(MSG* msg) override;

protected:
    bool OnInitDialog() override;
    bool OnPaint() override;
    bool OnEraseBackground(HDC dc, bool* erased) override;
    bool OnPrintClient(HDC dc) override;
    bool OnLButtonDown(POINT pt, UINT keys) override;
    bool OnSysCommand(UINT command, POINT pt) override;
    bool OnHelp() override { return true; }
    void OnDestroy() override;
    // Template buttons stay hidden; Enter and Esc never end a skinned window.
    void OnOK() override {}
    void OnCancel() override {}

    // Builds the background from backgroundPath, sizes and places the window,
    // applies showCommand. False when the picture did not load.
    bool BuildBackground(HDC reference);

private:
    int needBackground_ = 1;
    std::shared_ptr<const skin::BitmapDc> background_;   // shared with windows of the same picture
    Placement placement_;
    int showCommand_ = 0;
    int isPage_ = 0;
    wchar_t backgroundPath_[260] = {};
    wchar_t title_[260] = {};
    skin::Font titleFont_;
    CTransparentStatic2 titleLabel_;
    double scale_ = 1.0;
    int fontOffset_ = 0;
    int dpi_ = 96;
    double dpiFactor_ = 1.0;
    int margin_ = 1920;
    int shrink_ = 1280;
    int templateId_;
    HWND parent_;
};
