#include "info_dlg.h"

bool InfoDlg::OnInitDialog()
{
    // Styles, scale, title font and title label of the page frame.
    return CCDlg::OnInitDialog();
}
