#include "ui/toolkit/application.h"

#include "common/error.h"
#include "common/texts.h"
#include "ui/toolkit/font.h"
#include "ui/toolkit/form.h"

#include <commctrl.h>

#include <exception>

namespace installer::ui {

namespace {
Application* current = nullptr;

// A key that moves the keyboard focus between or inside controls.
bool MovesTheFocus(const MSG& message) {
    if (message.message != WM_KEYDOWN) {
        return false;
    }
    switch (message.wParam) {
    case VK_TAB:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
        return true;
    default:
        return false;
    }
}
} // namespace

Application::Application(platform::win32::SystemLibraries& libraries)
    : instance_(GetModuleHandleA(nullptr)), libraries_(libraries) {
    if (current != nullptr) {
        std::terminate(); // a second application object is a fault of the program
    }
    window_.Create(instance_);
    current = this;
    font_ = MakeFont({.face = "MS Sans Serif", .pixels = 11});
}

void Application::SetTitle(std::string_view title) {
    title_ = title;
    window_.SetCaption(title_);
}

Application::~Application() {
    current = nullptr;
}

const platform::win32::Library* Application::SystemLibrary(std::string_view name) {
    return libraries_.Get(name);
}

bool Application::UseCommonControls(DWORD classes) {
    const platform::win32::Library* comctl32 = SystemLibrary("comctl32.dll");
    if (comctl32 == nullptr) {
        return false;
    }
    const auto initialise =
        comctl32->Get<decltype(&::InitCommonControlsEx)>("InitCommonControlsEx");
    // Without them there is no folder tree: say so rather than show a chooser without it.
    const INITCOMMONCONTROLSEX controls{sizeof(controls), classes};
    if (!initialise(&controls)) {
        throw Error(std::string(texts::kCommonControlsFailed));
    }
    return true;
}

Application& Application::Current() {
    if (current == nullptr) {
        std::terminate(); // nothing of the toolkit works before the application object
    }
    return *current;
}

HWND Application::BoxOwner() const {
    const HWND active = GetActiveWindow();
    if (active != window_.Handle()) {
        return active;
    }
    // This window is active only between a click on the task bar and a form taking
    // the activation back, which a thread busy with a run has not let happen yet. A
    // box it owned would disable it, and with it the task bar's minimise and
    // restore: the form the user works in owns the box instead.
    return window_.UsableForm();
}

int Application::Run() {
    while (HandleOneMessage()) {
    }
    return exitCode_;
}

void Application::Terminate() {
    if (!terminated_) {
        terminated_ = true;
        PostQuitMessage(0);
    }
}

void Application::KeepPainting() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // For the loop that waits for it.
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        const bool input =
            (message.message >= WM_KEYFIRST && message.message <= WM_KEYLAST) ||
            (message.message >= WM_MOUSEFIRST && message.message <= WM_MOUSELAST) ||
            (message.message >= WM_NCMOUSEMOVE && message.message <= WM_NCMBUTTONDBLCLK);
        if (!input) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
}

bool Application::HandleOneMessage() {
    if (terminated_) {
        return false;
    }
    MSG message;
    int got = GetMessageA(&message, nullptr, 0, 0);
    if (got <= 0) {
        // WM_QUIT (or a broken queue) ends every loop, the outer one included.
        terminated_ = true;
        exitCode_ = got == 0 ? static_cast<int>(message.wParam) : 1;
        return false;
    }
    // Keyboard navigation happens inside the form the message is for.
    HWND root = message.hwnd != nullptr ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
    if (Form* form = root != nullptr ? Form::FromHandle(root) : nullptr) {
        if (MovesTheFocus(message)) {
            form->UseKeyboard();
        }
        if (IsDialogMessageA(root, &message)) {
            return true;
        }
    }
    TranslateMessage(&message);
    DispatchMessageA(&message);
    return true;
}

} // namespace installer::ui
