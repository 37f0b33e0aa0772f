// OCDlg: clock offsets, voltage boost, power and temperature targets, frame-rate limit (template 132).
#pragma once

#include "panel_page.h"

class OCDlg : public OverclockPage {
public:
    OCDlg() : OverclockPage() {}

protected:
    bool OnInitDialog() override;
};
