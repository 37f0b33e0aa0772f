/*
 * Posts the save-done notice to the window without waiting for it.
 */
#include "save_notice_win.h"

#include <windows.h>

namespace lighting {

void PostSaveDone(void* window)
{
    PostMessageW(static_cast<HWND>(window), kSaveDoneMessage, kSaveDoneWParam, kSaveDoneLParam);
}

} // namespace lighting
