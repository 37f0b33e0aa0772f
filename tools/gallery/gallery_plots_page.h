// The gallery's plots page (gallery.exe --page plots): the fan-curve editor
// in its two forms (percent, and RPM for a driver curve) and two history
// graphs, one fed with a moving value and one without a valid range.
#pragma once

#include "ccdlg.h"
#include "histogram_ctrl.h"
#include "polycurve_ctrl.h"
#include "transparent_static2.h"

#include <string>

class GalleryPlotsPage : public CCDlg {
public:
    enum Id {
        kCurve = 12441, kRpmCurve = 12442,
        kGraph = 12594, kFlatGraph = 12601,
        kCurveText = 1101, kRpmText, kGraphText, kFlatText,
    };

    // layoutFile: where the controls' keys are; mapFile (may be empty):
    // where the controls' screen rectangles and curve points are written for tests.
    GalleryPlotsPage(std::wstring layoutFile, std::wstring mapFile);

protected:
    bool OnInitDialog() override;
    bool OnLButtonUp(POINT pt, UINT keys) override;
    bool OnTimer(UINT_PTR id) override;
    void OnDestroy() override;

private:
    void ShowCurves();
    void Feed();
    void WriteMap() const;

    std::wstring layoutFile_;
    std::wstring mapFile_;
    skin::Font textFont_;
    CPolycurveCtrl curve_, rpmCurve_;
    CHistogramCtrl graph_, flatGraph_;
    CTransparentStatic2 curveText_, rpmText_, graphText_, flatText_;
    int edits_ = 0;
    int feedStep_ = 0;
};
