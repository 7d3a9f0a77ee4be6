// The installer itself, windows and all, over the real Windows with one fault: the
// licence window's answer marker refuses every text written to it, as a control does
// when the system cannot take the text. The end-to-end tests start it in place of
// Install.exe to show that only the agreement lets the user into the main window.

#include "tests/e2e/host/licence_marker_host.h"

namespace {

LRESULT CALLBACK RefusingMarker(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SETTEXT) {
        return FALSE;
    }
    return installer::e2e::CallMarker(hwnd, message, wParam, lParam);
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    return installer::e2e::RunWithLicenceMarker(&RefusingMarker);
}
