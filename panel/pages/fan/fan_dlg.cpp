#include "fan_dlg.h"

bool FanDlg::OnInitDialog()
{
    // Styles, scale, title font and title label of the page frame.
    return CCDlg::OnInitDialog();
}
