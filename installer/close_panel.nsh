; Ends a running panel the way its own Quit does: WM_CLOSE posted to the
; dialog titled "Kestrovan", so its close sequence (Restore All when the user
; chose it, timers, driver, tray icon) runs; then waits for the process to
; end, since its files stay locked until it has. A panel hidden in the tray
; still has its dialog, so it is found too.
; Leaves $0 = "closed" (or none was running) or "running" (still there).

!macro DEFINE_CLOSE_PANEL prefix
Function ${prefix}ClosePanel
  Push $1
  Push $2
  Push $3
  Push $4
  StrCpy $0 "closed"
  ${Do}
    FindWindow $1 "#32770" "Kestrovan"
    ${If} $1 == 0
      StrCpy $0 "closed"
      ${Break}
    ${EndIf}
    DetailPrint "Closing the running Kestrovan panel..."
    StrCpy $2 0
    System::Call 'user32::GetWindowThreadProcessId(p r1, *i .r2) i'
    System::Call 'kernel32::OpenProcess(i 0x00100000, i 0, i r2) p .r3'
    System::Call 'user32::PostMessageW(p r1, i ${WM_CLOSE}, p 0, p 0)'
    StrCpy $4 1
    ${If} $3 P<> 0
      ; Restore All and the busy units may take a few seconds on the card.
      System::Call 'kernel32::WaitForSingleObject(p r3, i 30000) i .r4'
      System::Call 'kernel32::CloseHandle(p r3)'
    ${Else}
      ; No access to the process: wait for its window instead.
      ${For} $2 1 300
        IsWindow $1 0 window_gone
        Sleep 100
      ${Next}
      Goto wait_done
      window_gone:
      StrCpy $4 0
      wait_done:
    ${EndIf}
    ${If} $4 == 0
      StrCpy $0 "closed"
      ${Continue}   ; a second panel would be found by the next search
    ${EndIf}
    StrCpy $0 "running"
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
      "Kestrovan is still running and could not be closed.$\r$\nClose it from its tray icon (Quit), then choose Retry." \
      /SD IDCANCEL IDRETRY retry
    ${Break}
    retry:
  ${Loop}
  Pop $4
  Pop $3
  Pop $2
  Pop $1
FunctionEnd
!macroend
