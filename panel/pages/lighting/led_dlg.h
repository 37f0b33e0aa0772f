// LedDlg: the RGB lighting of the selected card (template 137).
#pragma once

#include "panel_page.h"

class LedDlg : public LightingPanelPage {
public:
    LedDlg() : LightingPanelPage() {}

protected:
    bool OnInitDialog() override;
};
