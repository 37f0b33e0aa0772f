// The About box (dialog 100): the program's name and the version of its
// version resource.
#pragma once

#include <string>

#include "dialog.h"

class CAboutDlg : public skin::Dialog {
protected:
    bool OnInitDialog() override;
};

// "zentrac, Version <major>.<minor>" from the running program's version
// resource; "zentrac" alone when it has none.
std::wstring AboutText();
