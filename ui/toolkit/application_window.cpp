#include "ui/toolkit/application_window.h"

#include "common/error.h"
#include "common/texts.h"
#include "ui/toolkit/form.h"
#include "ui/toolkit/guard.h"

#include <algorithm>
#include <string>
#include <utility>

namespace installer::ui {

namespace {

constexpr char kApplicationClass[] = "ZandorikApplication";
// Posted to itself: the activation is handed on once Windows has finished giving it.
constexpr UINT kActivateForm = WM_USER + 1;

bool OwnedBy(HWND window, HWND owner) {
    for (HWND up = GetWindow(window, GW_OWNER); up != nullptr; up = GetWindow(up, GW_OWNER)) {
        if (up == owner) {
            return true;
        }
    }
    return false;
}

struct OwnedSearch {
    HWND owner;
    std::vector<HWND> found; // top of the z-order first
};

BOOL CALLBACK CollectOwned(HWND hwnd, LPARAM data) {
    auto& search = *reinterpret_cast<OwnedSearch*>(data);
    if (IsWindowVisible(hwnd) && OwnedBy(hwnd, search.owner)) {
        search.found.push_back(hwnd);
    }
    return TRUE;
}

} // namespace

ApplicationWindow::~ApplicationWindow() {
    if (hwnd_ != nullptr) {
        DestroyWindow(hwnd_);
    }
}

void ApplicationWindow::Create(HINSTANCE instance) {
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = &ApplicationWindow::WindowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kApplicationClass;
    RegisterClassExA(&windowClass); // refused and harmless the second time
    // No caption and no size: nothing of it is ever drawn. The system menu and the
    // minimise box let the task bar minimise and restore it.
    hwnd_ = CreateWindowExA(0, kApplicationClass, "", WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX,
                            GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 0,
                            0, nullptr, nullptr, instance, this);
    if (hwnd_ == nullptr) {
        throw Error(texts::Format(texts::kWindowNotCreated, kApplicationClass));
    }
}

void ApplicationWindow::SetCaption(std::string_view caption) {
    const std::string text(caption);
    SetWindowTextA(hwnd_, text.c_str());
}

void ApplicationWindow::SetIcon(HICON icon) {
    SendMessageA(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    SendMessageA(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
}

void ApplicationWindow::Show() {
    if (!IsWindowVisible(hwnd_)) {
        ShowWindow(hwnd_, SW_SHOWNA);
    }
}

void ApplicationWindow::Minimise() {
    if (!IsIconic(hwnd_)) {
        ShowWindow(hwnd_, SW_MINIMIZE);
    }
}

LRESULT CALLBACK ApplicationWindow::WindowProc(HWND hwnd, UINT message, WPARAM wParam,
                                               LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* window = static_cast<ApplicationWindow*>(
            reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window));
    }
    auto* window = reinterpret_cast<ApplicationWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (window == nullptr || window->hwnd_ != hwnd) {
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    return Guarded(LRESULT{0}, [&] { return window->HandleMessage(message, wParam, lParam); });
}

LRESULT ApplicationWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE:
        if (wParam == SIZE_MINIMIZED) {
            HideForms();
        } else if (wParam == SIZE_RESTORED) {
            ShowForms();
        }
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE && !IsIconic(hwnd_)) {
            PostMessageA(hwnd_, kActivateForm, 0, 0);
        }
        return DefWindowProcA(hwnd_, message, wParam, lParam);
    case kActivateForm:
        ActivateForm();
        return 0;
    case WM_CLOSE: {
        // Closing the program from the task bar is a close request to the form the
        // user works in, which may refuse it; boxes answer only their own buttons.
        HWND popup = GetLastActivePopup(hwnd_);
        if (popup != hwnd_ && IsWindowEnabled(popup) && Form::FromHandle(popup) != nullptr) {
            PostMessageA(popup, WM_CLOSE, 0, 0);
        }
        return 0;
    }
    default:
        return DefWindowProcA(hwnd_, message, wParam, lParam);
    }
}

void ApplicationWindow::HideForms() {
    OwnedSearch search{hwnd_, {}};
    EnumThreadWindows(GetCurrentThreadId(), &CollectOwned, reinterpret_cast<LPARAM>(&search));
    // Shown again from the bottom up, so that they keep their order.
    std::reverse(search.found.begin(), search.found.end());
    for (HWND window : search.found) {
        ShowWindow(window, SW_HIDE);
    }
    hidden_.insert(hidden_.end(), search.found.begin(), search.found.end());
}

void ApplicationWindow::ShowForms() {
    for (HWND window : std::exchange(hidden_, {})) {
        if (IsWindow(window)) {
            ShowWindow(window, SW_SHOWNA);
        }
    }
    PostMessageA(hwnd_, kActivateForm, 0, 0);
}

HWND ApplicationWindow::UsableForm() const {
    // Once this window has been activated, it is its own last active popup.
    HWND target = GetLastActivePopup(hwnd_);
    if (target == hwnd_ || !IsWindowVisible(target) || !IsWindowEnabled(target)) {
        OwnedSearch search{hwnd_, {}};
        EnumThreadWindows(GetCurrentThreadId(), &CollectOwned, reinterpret_cast<LPARAM>(&search));
        const auto usable = std::find_if(search.found.begin(), search.found.end(),
                                         [](HWND window) { return IsWindowEnabled(window); });
        target = usable != search.found.end() ? *usable : nullptr;
    }
    return target;
}

// The activation belongs to a form (or a box), never to this window.
void ApplicationWindow::ActivateForm() {
    if (HWND target = UsableForm(); target != nullptr) {
        SetForegroundWindow(target);
    }
}

} // namespace installer::ui
