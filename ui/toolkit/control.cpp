#include "ui/toolkit/control.h"

#include "common/error.h"
#include "common/texts.h"
#include "ui/toolkit/accessible.h"
#include "ui/toolkit/application.h"
#include "ui/toolkit/dpi.h"
#include "ui/toolkit/form.h"
#include "ui/toolkit/guard.h"

#include <vector>

namespace installer::ui {

namespace {
// Marks a control's user data as ours, so that FromHandle never takes another
// program's value for a wrapper.
constexpr char kWrapperProperty[] = "ZandorikControl";
// The procedure a subclassed window had before ours, for the messages that reach
// ours after its wrapper went: another subclass (a tooltip's) laid over ours keeps
// ours in the window's chain until the window is destroyed.
constexpr char kPreviousProcProperty[] = "ZandorikPreviousProc";

LONG_PTR CurrentProc(HWND hwnd, bool unicode) {
    return unicode ? GetWindowLongPtrW(hwnd, GWLP_WNDPROC) : GetWindowLongPtrA(hwnd, GWLP_WNDPROC);
}

LONG_PTR SetProc(HWND hwnd, bool unicode, LONG_PTR procedure) {
    return unicode ? SetWindowLongPtrW(hwnd, GWLP_WNDPROC, procedure)
                   : SetWindowLongPtrA(hwnd, GWLP_WNDPROC, procedure);
}

LRESULT CallProc(WNDPROC procedure, bool unicode, HWND hwnd, UINT message, WPARAM wParam,
                 LPARAM lParam) {
    return unicode ? CallWindowProcW(procedure, hwnd, message, wParam, lParam)
                   : CallWindowProcA(procedure, hwnd, message, wParam, lParam);
}
} // namespace

Control* Control::FromHandle(HWND hwnd) {
    if (hwnd == nullptr || GetPropA(hwnd, kWrapperProperty) == nullptr) {
        return nullptr;
    }
    return FromHandleUnchecked(hwnd);
}

Control* Control::FromHandleUnchecked(HWND hwnd) {
    return reinterpret_cast<Control*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
}

Control::~Control() {
    if (hwnd_ != nullptr && IsWindow(hwnd_)) {
        SetWindowLongPtrA(hwnd_, GWLP_USERDATA, 0);
        RemovePropA(hwnd_, kWrapperProperty);
        Unsubclass();
    }
}

namespace {

// The form a window lies on, at any depth (inside a scrolling area too), or null.
Form* FormOf(HWND window) {
    return window != nullptr ? Form::FromHandle(GetAncestor(window, GA_ROOT)) : nullptr;
}

} // namespace

int Control::Dpi() const {
    const Form* form = FormOf(hwnd_);
    return form != nullptr ? form->Dpi() : kDesignDpi;
}

void Control::Rescale(int dpi) {
    MoveWindow(hwnd_, Scaled(design_.left, dpi), Scaled(design_.top, dpi),
               Scaled(design_.right, dpi), Scaled(design_.bottom, dpi), TRUE);
}

void Control::CreateWindowed(const char* className, DWORD style, DWORD exStyle,
                             const ControlArgs& args) {
    std::string text(args.text);
    design_ = RECT{args.left, args.top, args.width, args.height};
    Form* form = FormOf(args.parent);
    const int dpi = form != nullptr ? form->Dpi() : kDesignDpi;
    // Controls may overlap (labels lie on pictures): each paints only its own part.
    hwnd_ =
        CreateWindowExA(exStyle, className, text.c_str(),
                        style | WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, Scaled(args.left, dpi),
                        Scaled(args.top, dpi), Scaled(args.width, dpi), Scaled(args.height, dpi),
                        args.parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(args.id)),
                        Application::Current().Instance(), nullptr);
    if (hwnd_ == nullptr) {
        throw Error(texts::Format(texts::kWindowNotCreated, className));
    }
    SetWindowLongPtrA(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetPropA(hwnd_, kWrapperProperty, reinterpret_cast<HANDLE>(1));
    // The application's font, at the form's DPI.
    HFONT font = args.font;
    if (font == nullptr) {
        font =
            form != nullptr ? form->Font(kDefaultFontLook) : Application::Current().DefaultFont();
    }
    SendMessageA(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}

void Control::RegisterControlClass(const char* className, WNDPROC procedure) {
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = Application::Current().Instance();
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.lpszClassName = className;
    RegisterClassExA(&windowClass);
}

void Control::SetAccessibleName(std::string_view name) {
    accessibleName_ = name;
    Subclass();
}

void Control::Subclass() {
    if (previousProc_ != nullptr) {
        return;
    }
    // A Unicode window (the tree) stays one: its own procedure gets its messages
    // unconverted.
    unicode_ = IsWindowUnicode(hwnd_) != FALSE;
    previousProc_ = reinterpret_cast<WNDPROC>(
        SetProc(hwnd_, unicode_, reinterpret_cast<LONG_PTR>(&Control::SubclassProc)));
    SetPropA(hwnd_, kPreviousProcProperty, reinterpret_cast<HANDLE>(previousProc_));
}

void Control::Unsubclass() {
    if (previousProc_ == nullptr) {
        return;
    }
    // Only while ours is the outermost procedure: putting the previous one back under
    // a later subclass would cut that one out. Ours then stays in the chain and passes
    // everything on (SubclassProc).
    if (CurrentProc(hwnd_, unicode_) == reinterpret_cast<LONG_PTR>(&Control::SubclassProc)) {
        SetProc(hwnd_, unicode_, reinterpret_cast<LONG_PTR>(previousProc_));
        RemovePropA(hwnd_, kPreviousProcProperty);
    }
    previousProc_ = nullptr;
}

LRESULT Control::CallPrevious(UINT message, WPARAM wParam, LPARAM lParam) const {
    return CallProc(previousProc_, unicode_, hwnd_, message, wParam, lParam);
}

// Found from the window's user data, not a property: the tree gets thousands of
// messages while it fills, and under Wine every property lookup asks the server.
LRESULT CALLBACK Control::SubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Control* control = FromHandleUnchecked(hwnd);
    if (control == nullptr) {
        // The wrapper went while a later subclass kept ours in the chain.
        const auto previous = reinterpret_cast<WNDPROC>(GetPropA(hwnd, kPreviousProcProperty));
        const bool unicode = IsWindowUnicode(hwnd) != FALSE;
        if (message == WM_NCDESTROY) {
            RemovePropA(hwnd, kPreviousProcProperty);
        }
        return previous != nullptr ? CallProc(previous, unicode, hwnd, message, wParam, lParam)
                                   : DefWindowProcA(hwnd, message, wParam, lParam);
    }
    LRESULT result = 0;
    bool handled = true;
    try {
        handled = control->OnWindowMessage(message, wParam, lParam, result);
    } catch (...) {
        // Half handled: passing it on as well could do it twice.
        ShowCurrentError();
        result = 0;
    }
    if (!handled) {
        result = control->CallPrevious(message, wParam, lParam);
    }
    if (message == WM_NCDESTROY) {
        control->Unsubclass();
    }
    return result;
}

bool Control::OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (message == WM_NCPAINT) {
        // A control without frame or scroll bars has nothing outside its client area
        // to draw; under Wine the system's handler still costs a fraction of a
        // millisecond for each control that the window shows.
        RECT window{};
        RECT client{};
        GetWindowRect(hwnd_, &window);
        GetClientRect(hwnd_, &client);
        if (window.right - window.left == client.right &&
            window.bottom - window.top == client.bottom) {
            result = 0;
            return true;
        }
        return false;
    }
    return message == WM_GETOBJECT && AnswerAccessible(wParam, lParam, result);
}

bool Control::AnswerAccessible(WPARAM wParam, LPARAM lParam, LRESULT& result) const {
    // Only the window's own client object is ours; its scroll bars and the rest stay
    // the system's. The identifier is a 32-bit value also in a 64-bit program.
    if (static_cast<DWORD>(lParam) != static_cast<DWORD>(OBJID_CLIENT)) {
        return false;
    }
    try {
        result = AnswerAccessibleObject(hwnd_, wParam);
        return result > 0;
    } catch (...) {
        // A function the accessibility library lacks, or no memory for the object:
        // the system answers as for any control.
        return false;
    }
}

void Control::SetText(std::string_view text) {
    std::string copy(text);
    SetWindowTextA(hwnd_, copy.c_str());
    OnTextChanged();
}

std::string Control::Text() const {
    std::vector<char> buffer(static_cast<std::size_t>(GetWindowTextLengthA(hwnd_)) + 1);
    int length = GetWindowTextA(hwnd_, buffer.data(), static_cast<int>(buffer.size()));
    return std::string(buffer.data(), static_cast<std::size_t>(length));
}

HBRUSH Control::BackdropBrush(HDC dc) const {
    SetBkMode(dc, TRANSPARENT);
    Form* form = Form::FromHandle(GetParent(hwnd_));
    if (form == nullptr || form->Backdrop() == nullptr) {
        return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    }
    // The backdrop is aligned to the form's client area; the control paints from its
    // own origin.
    POINT origin{0, 0};
    MapWindowPoints(hwnd_, form->Handle(), &origin, 1);
    SetBrushOrgEx(dc, -origin.x, -origin.y, nullptr);
    return form->Backdrop();
}

} // namespace installer::ui
