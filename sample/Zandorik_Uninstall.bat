@echo off
rem Removes Zandorik: starts the Install.exe in the folder the user installed to with
rem -uninstall, then deletes what a running program cannot delete itself (its own
rem Install.exe, which it renames to Install.exe.N.tmp for the next restart where it
rem can, and with it the install folder).
setlocal
set "Eintrag=HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Zandorik"
set "Pfad="
rem The 32-bit installer writes to the 32-bit view of the registry; Windows without
rem /reg:32 knows only the one view, so look there next.
for /f "tokens=1,2,*" %%a in ('reg query "%Eintrag%" /v Pfad /reg:32 2^>nul') do if /i "%%a"=="Pfad" set "Pfad=%%c"
if not defined Pfad for /f "tokens=1,2,*" %%a in ('reg query "%Eintrag%" /v Pfad 2^>nul') do if /i "%%a"=="Pfad" set "Pfad=%%c"
if not defined Pfad (
    echo Zandorik ist nicht installiert.
    exit /b 1
)
if not "%Pfad:~-1%"=="\" set "Pfad=%Pfad%\"
if not exist "%Pfad%Install.exe" (
    echo "%Pfad%Install.exe" fehlt, Zandorik kann nicht entfernt werden.
    exit /b 1
)
rem Out of the install folder, or it could not be removed.
cd /d "%SystemRoot%"
rem The uninstall deletes this batch file, and cmd reads a batch file line by line:
rem the rest is one block, read before it runs.
(
    start "" /wait "%Pfad%Install.exe" -uninstall
    if exist "%Pfad%Install.exe" del /f /q "%Pfad%Install.exe"
    del /f /q "%Pfad%Install.exe.*.tmp" 2>nul
    rd "%Pfad%" 2>nul
    exit /b 0
)
