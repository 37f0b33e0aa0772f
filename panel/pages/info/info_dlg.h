// InfoDlg: the selected card's identity (template 147).
#pragma once

#include "panel_page.h"

class InfoDlg : public PanelPage {
public:
    InfoDlg() : PanelPage(147) {}

protected:
    bool OnInitDialog() override;
};
