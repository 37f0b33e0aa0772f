// FanDlg: fan modes, fixed duties and fan curves (template 135).
#pragma once

#include "panel_page.h"

class FanDlg : public FanPage {
public:
    FanDlg() : FanPage() {}

protected:
    bool OnInitDialog() override;
};
