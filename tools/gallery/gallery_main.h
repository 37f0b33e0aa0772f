// The gallery's main window: the skin's main-window layout (buttons, GPU
// name, picture, the first four gadgets) with the gallery page in the page frame,
// following it when it is dragged.
#pragma once

#include "button_ctrl.h"
#include "ccdlg.h"
#include "control_static.h"
#include "gadget.h"
#include "gallery_page.h"
#include "gallery_plots_page.h"
#include "transparent_static2.h"

#include <memory>
#include <string>

class GalleryMain : public CCDlg {
public:
    // plots: the plots page (curve editors, history graphs) instead of the controls page.
    GalleryMain(std::wstring galleryLayout, std::wstring mapFile, bool plots = false);

protected:
    bool OnInitDialog() override;
    bool OnClicked(int id) override;
    bool OnWindowPosChanged(const WINDOWPOS& pos) override;
    void OnDestroy() override;

private:
    void MovePage();

    std::wstring galleryLayout_;
    std::wstring mapFile_;
    bool plots_ = false;
    skin::Font buttonFont_, nameFont_;
    CCButton logo_, brand_, gpuSelect_, panel_, minimize_, close_;
    CButtonCtrl pages_[6];
    CButtonCtrl restoreAll_, bios_;
    CButtonCtrl profiles_[5];
    CTransparentStatic2 gpuName_;
    CControlStatic photo_;
    CGadget gadgets_[4];
    POINT pageOffset_ = {};
    std::unique_ptr<CCDlg> page_;
};
