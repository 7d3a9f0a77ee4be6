#include "ui/toolkit/application.h"

#include "common/error.h"
#include "common/texts.h"
#include "ui/toolkit/font.h"
#include "ui/toolkit/form.h"
#include "ui/toolkit/guard.h"

#include <commctrl.h>

#include <exception>
#include <utility>

namespace installer::ui {

namespace {
Application* current = nullptr;

bool IsKeyPress(UINT message) {
    return message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
}

bool IsMouseClick(UINT message) {
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_XBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
    case WM_NCXBUTTONDOWN:
        return true;
    default:
        return false;
    }
}

BOOL CALLBACK ShowCuesOf(HWND hwnd, LPARAM shown) {
    if (Form::FromHandle(hwnd) != nullptr) {
        // The system's controls follow the window's state; ours draw their marks
        // from ShowsKeyboardCues and are painted again.
        SendMessageA(hwnd, WM_CHANGEUISTATE,
                     MAKEWPARAM(shown != 0 ? UIS_CLEAR : UIS_SET, UISF_HIDEFOCUS), 0);
        RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    }
    return TRUE;
}
} // namespace

Application::Application(platform::win32::SystemLibraries& libraries)
    : instance_(GetModuleHandleA(nullptr)), libraries_(libraries) {
    if (current != nullptr) {
        std::terminate(); // a second application object is a fault of the program
    }
    window_.Create(instance_);
    current = this;
    font_ = MakeFont(kDefaultFontLook);
}

void Application::SetTitle(std::string_view title) {
    title_ = title;
    window_.SetCaption(title_);
}

Application::~Application() {
    current = nullptr;
}

const platform::win32::Library* Application::SystemLibrary(std::string_view name) {
    const bool toldBefore = libraries_.Failure(name) != nullptr;
    const platform::win32::Library* library = libraries_.Get(name);
    if (library == nullptr && !toldBefore) {
        ShowErrorBox(libraries_.Failure(name)->Text());
    }
    return library;
}

const platform::win32::Library* Application::SystemLibraryWithoutBox(std::string_view name) {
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

bool Application::ShowsKeyboardCues() const {
    BOOL always = FALSE;
    return keyboardLast_ || (SystemParametersInfoA(SPI_GETKEYBOARDCUES, 0, &always, 0) && always);
}

void Application::NoteInput(bool keyboard) {
    if (keyboard == keyboardLast_) {
        return;
    }
    const bool shown = ShowsKeyboardCues();
    keyboardLast_ = keyboard;
    if (ShowsKeyboardCues() != shown) {
        EnumThreadWindows(GetCurrentThreadId(), &ShowCuesOf, ShowsKeyboardCues() ? 1 : 0);
    }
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

void Application::DispatchPendingAndDropInput() {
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

void Application::PaintPutOff() {
    for (HWND window : std::exchange(paintWhenIdle_, {})) {
        if (Form* form = Form::FromHandle(window)) {
            form->PutOffPainting(false);
        }
    }
}

bool Application::HandleOneMessage() {
    if (terminated_) {
        return false;
    }
    // Nothing left to handle, the window on top painted: a wait of no time tells the
    // system that the program is ready for input, as any wait does, and then what was
    // put off is made and painted behind that window, before anything that came
    // meanwhile is handled. Only with the queue empty, or the program would be ready
    // before its window had painted.
    if (!paintWhenIdle_.empty() && HIWORD(GetQueueStatus(QS_ALLINPUT)) == 0) {
        MsgWaitForMultipleObjectsEx(0, nullptr, 0, QS_ALLINPUT, 0);
        PaintPutOff();
    }
    MSG message;
    int got = GetMessageA(&message, nullptr, 0, 0);
    if (got <= 0) {
        // WM_QUIT (or a broken queue) ends every loop, the outer one included.
        terminated_ = true;
        exitCode_ = got == 0 ? static_cast<int>(message.wParam) : 1;
        return false;
    }
    // Tab, the arrows, Alt with a letter, any key: from now on the focus shows.
    if (IsKeyPress(message.message)) {
        NoteInput(true);
    } else if (IsMouseClick(message.message)) {
        NoteInput(false);
    }
    // Keyboard navigation happens inside the form the message is for.
    HWND root = message.hwnd != nullptr ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
    if (root != nullptr && Form::FromHandle(root) != nullptr) {
        if (IsDialogMessageA(root, &message)) {
            return true;
        }
    }
    TranslateMessage(&message);
    DispatchMessageA(&message);
    return true;
}

} // namespace installer::ui
