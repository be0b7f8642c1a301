; SPDX-License-Identifier: GPL-3.0-or-later
; The Windows installer of fiztest, for every user of the machine: the program
; and its task-2 picture in Program Files, Start-menu entries that start it in
; its own folder (where pic\pic02.jpg lies), the result log's folder C:\result
; made with modify rights for all users, and an uninstaller that removes the
; program and never the results.
; makensis -INPUTCHARSET UTF8 -DEXE=<fiztest.exe> -DRESULTS_EXE=<fiztest-results.exe>
;          -DPIC=<pic02.jpg> -DOUT=<setup.exe> fiztest.nsi
; 64-bit, as the program is: it runs where the program can.
Target amd64-unicode
SetCompressor /SOLID lzma
!include "LogicLib.nsh"
!include "x64.nsh"

!define PRODUCT "Физика: Контрольный тест"
!define RESULTS "Результаты теста"
; A file name can't hold ":": the entry's file is named with a dash, and the
; folder's desktop.ini gives it its name with the colon.
!define MENU "$SMPROGRAMS\Физика"
!define ENTRY "Физика - Контрольный тест"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\fiztest"

Name "${PRODUCT}"
OutFile "${OUT}"
InstallDir "$PROGRAMFILES64\fiztest"
RequestExecutionLevel admin
ShowInstDetails show

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Function .onInit
    SetRegView 64
    SetShellVarContext all
FunctionEnd

Function un.onInit
    SetRegView 64
    SetShellVarContext all
FunctionEnd

Section "fiztest"
    SetOutPath "$INSTDIR"
    File "/oname=fiztest.exe" "${EXE}"
    File "/oname=fiztest-results.exe" "${RESULTS_EXE}"
    SetOutPath "$INSTDIR\pic"
    File "/oname=pic02.jpg" "${PIC}"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    ; The log's folder, as a classroom's administrator sets it: every user
    ; (the Users group, S-1-5-32-545) may create, change and read the log.
    CreateDirectory "C:\result"
    nsExec::ExecToLog 'icacls "C:\result" /grant *S-1-5-32-545:(OI)(CI)M'
    Pop $0
    ${If} $0 != 0
        DetailPrint "icacls could not give all users modify rights on C:\result ($0)"
        MessageBox MB_OK|MB_ICONEXCLAMATION "Не удалось дать всем пользователям право изменять папку C:\result: сделайте это вручную." /SD IDOK
    ${EndIf}

    ; Shortcuts start in the program's folder, where pic\pic02.jpg is found.
    SetOutPath "$INSTDIR"
    CreateDirectory "${MENU}"
    CreateShortCut "${MENU}\${ENTRY}.lnk" "$INSTDIR\fiztest.exe"
    ; Until the teacher's program runs on Windows, the results open as the log.
    CreateShortCut "${MENU}\${RESULTS}.lnk" "$WINDIR\notepad.exe" "C:\result\res.txt"
    FileOpen $1 "${MENU}\desktop.ini" w
    FileWriteWord $1 0xFEFF
    FileWriteUTF16LE $1 "[LocalizedFileNames]$\r$\n${ENTRY}.lnk=${PRODUCT}$\r$\n"
    FileClose $1
    SetFileAttributes "${MENU}\desktop.ini" HIDDEN|SYSTEM
    SetFileAttributes "${MENU}" READONLY

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "0.8"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; The program's own files only: C:\result and every log in it stay.
Section "Uninstall"
    Delete "${MENU}\${ENTRY}.lnk"
    Delete "${MENU}\${RESULTS}.lnk"
    SetFileAttributes "${MENU}\desktop.ini" NORMAL
    Delete "${MENU}\desktop.ini"
    SetFileAttributes "${MENU}" NORMAL
    RMDir "${MENU}"
    Delete "$INSTDIR\pic\pic02.jpg"
    RMDir "$INSTDIR\pic"
    Delete "$INSTDIR\fiztest.exe"
    Delete "$INSTDIR\fiztest-results.exe"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
