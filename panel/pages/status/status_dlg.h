// StatusDlg: history graphs of the selected card's readings (template 139).
#pragma once

#include "panel_page.h"

class StatusDlg : public PanelPage {
public:
    StatusDlg() : PanelPage(139) {}

protected:
    bool OnInitDialog() override;
};
