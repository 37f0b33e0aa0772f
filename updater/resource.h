// Resource and control identifiers of Halvex.
#pragma once

#define IDD_HALVEX 102           // the dialog template; its own controls are not used
#define IDI_HALVEX 128
#define IDM_ABOUTBOX 0x0010      // system menu entry (below 0xF000)

#define IDC_HEADING 12301
#define IDC_HEADING_FRAME 12302
#define IDC_BODY_FRAME 12303
#define IDC_CURRENT_LABEL 12304
#define IDC_CURRENT_VERSION 12305
#define IDC_NEW_LABEL 12306
#define IDC_NEW_VERSION 12307
#define IDC_STATUS 12308
#define IDC_PROGRESS 12309
#define IDC_START 12310
#define IDC_CANCEL_RUN 12312     // stops a run before it erases; shown while the loader is sought

#define IDT_PROGRESS 12300       // the 200 ms progress timer
#define IDT_REFRESH 12311        // the versions read again 3 s after a finished upgrade
