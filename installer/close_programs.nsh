; Closes the suite's running programs before their files are replaced or
; removed, with close_programs.exe (built beside the installer and carried
; in it, CLOSER). Each program is asked to close as its own close command
; does, so its close sequence runs (the panel's Quit included); a scanner
; that stays is ended. A panel, firmware updater or BIOS saver that does not
; close is never ended from here (it may be restoring the card, writing the
; controller's flash or have the display adapters off): the user closes it
; and chooses Retry, or cancels; a silent run cancels.
; Leaves $0 = "closed" (or none was running) or "running" (still there).

!macro DEFINE_CLOSE_PROGRAMS prefix
Function ${prefix}ClosePrograms
  Push $1
  Push $2
  Push $3
  InitPluginsDir
  File "/oname=$PLUGINSDIR\close_programs.exe" "${CLOSER}"
  ${Do}
    DetailPrint "Closing the running Kestrovan programs..."
    ClearErrors
    ExecWait '"$PLUGINSDIR\close_programs.exe"' $1
    ${If} ${Errors}
      StrCpy $1 15   ; not run: nothing is known to be closed
    ${EndIf}
    ${If} $1 == 0
      StrCpy $0 "closed"
      ${Break}
    ${EndIf}
    StrCpy $0 "running"
    ; Exit code: a bit per program still running.
    StrCpy $2 ""
    IntOp $3 $1 & 1
    ${If} $3 != 0
      StrCpy $2 "$2$\r$\n    Kestrovan (the panel; Quit from its tray icon)"
    ${EndIf}
    IntOp $3 $1 & 2
    ${If} $3 != 0
      StrCpy $2 "$2$\r$\n    zentrac overclock scanner"
    ${EndIf}
    IntOp $3 $1 & 4
    ${If} $3 != 0
      StrCpy $2 "$2$\r$\n    Halvex lighting firmware update (let a running update finish)"
    ${EndIf}
    IntOp $3 $1 & 8
    ${If} $3 != 0
      StrCpy $2 "$2$\r$\n    Tessaro video BIOS saver (let it finish reading the BIOS)"
    ${EndIf}
    DetailPrint "Still running (code $1)."
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
      "These Kestrovan programs are still running and could not be closed:$2$\r$\n$\r$\nClose them, then choose Retry." \
      /SD IDCANCEL IDRETRY retry
    ${Break}
    retry:
  ${Loop}
  Pop $3
  Pop $2
  Pop $1
FunctionEnd
!macroend
