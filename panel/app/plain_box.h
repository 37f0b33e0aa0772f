// PlainBox: the panel's small unskinned boxes (the health watch's warning,
// the overclock page's trial): a modeless dialog from a template in the
// panel's dark colours, placed over its owner.
#pragma once

#include "dialog.h"
#include "win_owners.h"

class PlainBox : public skin::Dialog {
protected:
    bool OnInitDialog() override;
    bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    // Over the owner when it is on screen, else in the middle of the work area.
    void Centre() const;

private:
    skin::Brush face_;
};
