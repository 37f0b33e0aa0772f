// The gallery page: one skinned control of each kind, and a label over a tile.
#pragma once

#include "button_ctrl.h"
#include "ccdlg.h"
#include "control_static.h"
#include "slider_control2.h"
#include "small_ctrl.h"
#include "transparent_static2.h"

#include <string>

class GalleryPage : public CCDlg {
public:
    enum Id {
        kPlain = 1001, kToggle, kTwoState, kDisabled, kIcon,
        kSliderH = 1010, kSliderV,
        kCounter = 1020, kPosition, kCheckLabel,
        kCheck = 1030,
        kFrame = 1040, kPhoto,
        kSmallTile = 1050, kSwatch, kSwatchBig, kOverLabel,
    };

    // layoutFile: where the controls' keys are; mapFile (may be empty):
    // where the controls' screen rectangles are written for tests.
    GalleryPage(std::wstring layoutFile, std::wstring mapFile);

protected:
    bool OnInitDialog() override;
    bool OnClicked(int id) override;
    bool OnScroll(int id, int code, bool vertical) override;
    bool OnTimer(UINT_PTR id) override;
    void OnDestroy() override;

private:
    void ShowPositions();
    void WriteMap() const;

    std::wstring layoutFile_;
    std::wstring mapFile_;
    skin::Font buttonFont_;
    skin::Font bodyFont_;
    CButtonCtrl plain_, toggle_, twoState_, disabled_;
    CCButton icon_;
    CSliderControl2 sliderH_, sliderV_;
    CTransparentStatic2 counter_, position_, checkLabel_;
    skin::ButtonControl check_;
    CControlStatic frame_, photo_;
    CSmallCtrl smallTile_, swatch_, swatchBig_;
    CTransparentStatic2 overLabel_;   // a label over a tile shows the tile
    int clicks_ = 0;
};
