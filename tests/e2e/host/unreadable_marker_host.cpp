// The installer itself, windows and all, over the real Windows with one fault: once
// "&Agree with licence" has written its answer, memory runs out as the answer is read
// back. The end-to-end tests start it in place of Install.exe to show that an answer
// the program cannot read never lets the user into the main window.

#include "app/program.h"
#include "common/texts.h"
#include "platform/win32/com.h"
#include "platform/win32/library.h"
#include "platform/win32/win32_system.h"
#include "ui/control_ids.h"
#include "ui/toolkit/application.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace {

using namespace installer;

// Set while the next allocation of the program is to fail.
bool failNextAllocation = false;

WNDPROC markerProc = nullptr;
bool agreed = false;

LRESULT CALLBACK ForgetfulMarker(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SETTEXT) {
        const auto* text = reinterpret_cast<const char*>(lParam);
        agreed = text != nullptr && std::strcmp(text, "yes") == 0;
    } else if (message == WM_GETTEXTLENGTH && agreed) {
        // The reader allocates room for the text next.
        failNextAllocation = true;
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
                                  reinterpret_cast<LONG_PTR>(&ForgetfulMarker)));
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

} // namespace

void* operator new(std::size_t size) {
    if (!std::exchange(failNextAllocation, false)) {
        if (void* memory = std::malloc(size != 0 ? size : 1)) {
            return memory;
        }
    }
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept {
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}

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
