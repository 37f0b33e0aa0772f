#include "led_dlg.h"

bool LedDlg::OnInitDialog()
{
    // Styles, scale, title font and title label of the page frame.
    return CCDlg::OnInitDialog();
}
