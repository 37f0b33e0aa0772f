#include "status_dlg.h"

bool StatusDlg::OnInitDialog()
{
    // Styles, scale, title font and title label of the page frame.
    return CCDlg::OnInitDialog();
}
