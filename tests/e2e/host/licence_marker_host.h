#pragma once

// The installer itself, windows and all, over the real Windows, with the licence
// window's answer marker behind a window procedure of the host's: a host stands in
// for Install.exe to show what the program does when the marker misbehaves.

#include <windows.h>

namespace installer::e2e {

// Runs the installer with `marker` as the answer marker's window procedure, put in
// place as the marker is made, before the toolkit wraps it; returns the exit code.
int RunWithLicenceMarker(WNDPROC marker);

// The marker's own window procedure, for what `marker` passes on.
LRESULT CallMarker(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace installer::e2e
