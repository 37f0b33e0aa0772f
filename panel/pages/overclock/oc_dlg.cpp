#include "oc_dlg.h"

bool OCDlg::OnInitDialog()
{
    // Styles, scale, title font and title label of the page frame.
    return CCDlg::OnInitDialog();
}
