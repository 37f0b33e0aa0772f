// Resource identifiers of zentrac.exe.
#pragma once

#define IDD_ABOUTBOX        100   // "About zentrac"
#define IDS_ABOUTBOX        101   // the system-menu item "&About zentrac..."
#define IDD_ZENTRAC         102   // the scan window
#define IDR_MAINFRAME       128   // the program's icon
#define IDD_RESULT          129   // CTpffDlg

#define IDC_PROGRESS        1000
#define IDC_STOP            1001
#define IDC_CURVE           1002  // the curve view's placeholder, then the view
#define IDC_RESULT_UNUSED1  1003
#define IDC_PLACEHOLDER     1004  // the scan window's placeholder text
#define IDC_RESULT_TEXT     1005
#define IDC_RESULT_UNUSED2  1006
#define IDC_RESULT_UNUSED3  1007
#define IDC_RESULT_UNUSED4  1008
#define IDC_RESULT_UNUSED5  1009
#define IDC_RESULT_UNUSED6  1010
#define IDC_ABOUT_VERSION   1011

#define IDM_ABOUTBOX        0x0010  // system-menu command of the About item
