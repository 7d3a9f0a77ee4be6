// The installer itself, windows and all, over the real Windows with one fault: the
// licence window's answer marker refuses every text written to it, as a control does
// when the system cannot take the text. The end-to-end tests start it in place of
// Install.exe to show that only the agreement lets the user into the main window.

#include "app/program.h"
#include "common/texts.h"
#include "platform/win32/com.h"
#include "platform/win32/library.h"
#include "platform/win32/win32_system.h"
#include "ui/control_ids.h"
#include "ui/toolkit/application.h"

#include <windows.h>

namespace {

using namespace installer;

WNDPROC markerProc = nullptr;

LRESULT CALLBACK RefusingMarker(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SETTEXT) {
        return FALSE;
    }
    return CallWindowProcA(markerProc, hwnd, message, wParam, lParam);
}

// Every window of the thread passes here as it is made: the marker is subclassed
// before the toolkit wraps it.
LRESULT CALLBACK WatchCreation(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND) {
        const auto& create = *reinterpret_cast<CBT_CREATEWNDA*>(lParam)->lpcs;
        if ((create.style & WS_CHILD) != 0 &&
            create.hMenu ==
                reinterpret_cast<HMENU>(static_cast<INT_PTR>(ui::ids::kLicenceMarker))) {
            markerProc = reinterpret_cast<WNDPROC>(
                SetWindowLongPtrA(reinterpret_cast<HWND>(wParam), GWLP_WNDPROC,
                                  reinterpret_cast<LONG_PTR>(&RefusingMarker)));
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    HHOOK hook = SetWindowsHookExA(WH_CBT, &WatchCreation, nullptr, GetCurrentThreadId());
    platform::win32::SystemLibraries libraries;
    const platform::win32::ComApartment com;
    ui::Application application(libraries);
    application.SetTitle(texts::kApplicationTitle);
    platform::win32::Win32System system;
    const int code = RunProgram(application, system);
    UnhookWindowsHookEx(hook);
    return code;
}
