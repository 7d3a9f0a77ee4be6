#include "tests/e2e/host/licence_marker_host.h"

#include "app/program.h"
#include "common/texts.h"
#include "platform/win32/com.h"
#include "platform/win32/library.h"
#include "platform/win32/win32_system.h"
#include "ui/control_ids.h"
#include "ui/toolkit/application.h"

namespace installer::e2e {
namespace {

// The host's one program runs on one thread: the hook and the marker it replaces
// live as long as that.
WNDPROC replacement = nullptr;
WNDPROC markerProc = nullptr;

// Every window of the thread passes here as it is made.
LRESULT CALLBACK WatchCreation(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND) {
        const auto& create = *reinterpret_cast<CBT_CREATEWNDA*>(lParam)->lpcs;
        if ((create.style & WS_CHILD) != 0 &&
            create.hMenu ==
                reinterpret_cast<HMENU>(static_cast<INT_PTR>(ui::ids::kLicenceMarker))) {
            markerProc = reinterpret_cast<WNDPROC>(
                SetWindowLongPtrA(reinterpret_cast<HWND>(wParam), GWLP_WNDPROC,
                                  reinterpret_cast<LONG_PTR>(replacement)));
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

} // namespace

LRESULT CallMarker(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return CallWindowProcA(markerProc, hwnd, message, wParam, lParam);
}

int RunWithLicenceMarker(WNDPROC marker) {
    replacement = marker;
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

} // namespace installer::e2e
