#include "ui/toolkit/dpi.h"

#include "ui/toolkit/gdi.h"

namespace installer::ui {

int SystemDpi() {
    const WindowDc screen(nullptr);
    const int dpi = GetDeviceCaps(screen.get(), LOGPIXELSY);
    return dpi > 0 ? dpi : kDesignDpi;
}

int WindowDpi(HWND window) {
    // Windows 10 (1607) and later; looked up, so that the program still starts on 7.
    using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
    static const auto getDpiForWindow = reinterpret_cast<GetDpiForWindowFunction>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("user32.dll"), "GetDpiForWindow")));
    if (getDpiForWindow != nullptr) {
        if (const UINT dpi = getDpiForWindow(window); dpi != 0) {
            return static_cast<int>(dpi);
        }
    }
    return SystemDpi();
}

int SmallIconSize(int dpi) {
    // Windows 10 (1607) and later; below, a window's DPI is the system's, which
    // GetSystemMetrics answers for.
    using GetSystemMetricsForDpiFunction = int(WINAPI*)(int, UINT);
    static const auto forDpi =
        reinterpret_cast<GetSystemMetricsForDpiFunction>(reinterpret_cast<void*>(
            GetProcAddress(GetModuleHandleA("user32.dll"), "GetSystemMetricsForDpi")));
    return forDpi != nullptr ? forDpi(SM_CXSMICON, static_cast<UINT>(dpi))
                             : GetSystemMetrics(SM_CXSMICON);
}

} // namespace installer::ui
