// InfoDlg: the program's version and the selected card's identity, clocks,
// memory and BIOS (template 147). Sixteen caption/value rows placed from the
// skin; read whenever the page is shown and after a GPU change.
#pragma once

#include "info_rows.h"
#include "panel_page.h"
#include "transparent_static2.h"
#include "win_owners.h"

class InfoDlg : public PanelPage {
public:
    InfoDlg() : PanelPage(147) {}

    // Reads every row for the selected GPU; a row that cannot be read keeps
    // its text.
    void Refresh();

    void OnGpuChanged() override { Refresh(); }

protected:
    bool OnInitDialog() override;
    bool OnShowWindow(bool show, int status) override;

private:
    void ShowTexts();

    skin::Font textFont_;
    CTransparentStatic2 captions_[info::kInfoRowCount];
    CTransparentStatic2 values_[info::kInfoRowCount];
    info::InfoTexts texts_;
};
