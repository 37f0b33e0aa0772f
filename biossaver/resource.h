// Resource identifiers of Tessaro.exe.
#pragma once

#define IDS_CAPTION       103  // "Tessaro": caption, message-box caption, mutex name
#define IDS_WINDOW_CLASS  109  // "TESSARO"
#define IDI_TESSARO       107
#define IDI_TESSARO_SMALL 108
#define IDD_WAITING       129
#define IDR_TOOL_PAYLOAD  130  // nvflash, packed with libx
#define IDC_WAITING_TEXT  1000
