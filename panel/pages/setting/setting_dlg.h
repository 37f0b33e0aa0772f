// SettingDlg: the panel's own options (template 141).
#pragma once

#include "panel_page.h"

class SettingDlg : public PanelPage {
public:
    SettingDlg() : PanelPage(141) {}

protected:
    bool OnInitDialog() override;
};
