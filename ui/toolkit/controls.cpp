#include "ui/toolkit/controls.h"

#include "common/error.h"
#include "common/texts.h"
#include "ui/toolkit/accessible.h"
#include "ui/toolkit/application.h"
#include "ui/toolkit/form.h"
#include "ui/toolkit/gdi.h"
#include "ui/toolkit/guard.h"

#include <oleacc.h>

#include <vector>

namespace installer::ui {

namespace {
// Marks a control's user data as ours, so that FromHandle never takes another
// program's value for a wrapper.
constexpr char kWrapperProperty[] = "ZandorikControl";

// A background of one colour through the context's own brush, so that nothing has
// to be created or freed per control.
HBRUSH SolidBrush(HDC dc, COLORREF colour) {
    SetBkColor(dc, colour);
    SetDCBrushColor(dc, colour);
    return static_cast<HBRUSH>(GetStockObject(DC_BRUSH));
}
} // namespace

Control* Control::FromHandle(HWND hwnd) {
    if (hwnd == nullptr || GetPropA(hwnd, kWrapperProperty) == nullptr) {
        return nullptr;
    }
    return reinterpret_cast<Control*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
}

Control* Control::FromData(HWND hwnd) {
    return reinterpret_cast<Control*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
}

Control::~Control() {
    if (hwnd_ != nullptr && IsWindow(hwnd_)) {
        // Ours goes before the window forgets its wrapper, which SubclassProc reads.
        Unsubclass();
        SetWindowLongPtrA(hwnd_, GWLP_USERDATA, 0);
        RemovePropA(hwnd_, kWrapperProperty);
    }
}

void Control::CreateWindowed(const char* className, DWORD style, DWORD exStyle,
                             const ControlArgs& args) {
    std::string text(args.text);
    // Controls may overlap (labels lie on pictures): each paints only its own part.
    hwnd_ = CreateWindowExA(exStyle, className, text.c_str(),
                            style | WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, args.left, args.top,
                            args.width, args.height, args.parent,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(args.id)),
                            Application::Current().Instance(), nullptr);
    if (hwnd_ == nullptr) {
        throw Error(texts::Format(texts::kWindowNotCreated, className));
    }
    SetWindowLongPtrA(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetPropA(hwnd_, kWrapperProperty, reinterpret_cast<HANDLE>(1));
    HFONT font = args.font != nullptr ? args.font : Application::Current().DefaultFont();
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
    const auto ours = reinterpret_cast<LONG_PTR>(&Control::SubclassProc);
    previousProc_ =
        reinterpret_cast<WNDPROC>(unicode_ ? SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, ours)
                                           : SetWindowLongPtrA(hwnd_, GWLP_WNDPROC, ours));
}

void Control::Unsubclass() {
    if (previousProc_ == nullptr) {
        return;
    }
    // Only while ours is the outermost procedure: a derived control that put its own
    // back has left ours out of the chain already.
    const LONG_PTR current =
        unicode_ ? GetWindowLongPtrW(hwnd_, GWLP_WNDPROC) : GetWindowLongPtrA(hwnd_, GWLP_WNDPROC);
    if (current == reinterpret_cast<LONG_PTR>(&Control::SubclassProc)) {
        const auto previous = reinterpret_cast<LONG_PTR>(previousProc_);
        unicode_ ? SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, previous)
                 : SetWindowLongPtrA(hwnd_, GWLP_WNDPROC, previous);
    }
    previousProc_ = nullptr;
}

LRESULT Control::CallPrevious(UINT message, WPARAM wParam, LPARAM lParam) const {
    return unicode_ ? CallWindowProcW(previousProc_, hwnd_, message, wParam, lParam)
                    : CallWindowProcA(previousProc_, hwnd_, message, wParam, lParam);
}

// Found from the window's user data, not a property: the tree gets thousands of
// messages while it fills, and under Wine every property lookup asks the server.
LRESULT CALLBACK Control::SubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Control* control = FromData(hwnd);
    if (control == nullptr) {
        return DefWindowProcA(hwnd, message, wParam, lParam); // cannot happen: see ~Control
    }
    LRESULT result = 0;
    if (Guarded(false, [&] { return control->OnWindowMessage(message, wParam, lParam, result); })) {
        return result;
    }
    result = control->CallPrevious(message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        control->Unsubclass();
    }
    return result;
}

bool Control::OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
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
        // Without the accessibility library the system answers as for any control.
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

HBRUSH Control::SeeThrough(HDC dc) const {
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

void Button::Create(const ControlArgs& args) {
    CreateWindowed("BUTTON", WS_TABSTOP | BS_PUSHBUTTON, 0, args);
    Subclass();
}

void Button::OnCommand(int code) {
    if (code == BN_CLICKED && onClicked) {
        onClicked();
    }
}

void Edit::Create(const ControlArgs& args, int maxLength, bool keepSelection) {
    CreateWindowed("EDIT", WS_TABSTOP | ES_AUTOHSCROLL | (keepSelection ? ES_NOHIDESEL : 0),
                   WS_EX_CLIENTEDGE, args);
    if (maxLength > 0) {
        SendMessageA(Handle(), EM_LIMITTEXT, static_cast<WPARAM>(maxLength), 0);
    }
}

void Label::Create(const ControlArgs& args, const LabelLook& look) {
    look_ = look;
    // SS_NOTIFY makes the label take its clicks instead of passing them to what lies
    // below it.
    CreateWindowed("STATIC", SS_LEFT | SS_NOPREFIX | SS_NOTIFY, 0, args);
    OnTextChanged();
}

void Label::OnCommand(int code) {
    // Two quick clicks are two clicks, not a double click to be ignored.
    if ((code == STN_CLICKED || code == STN_DBLCLK) && onClicked) {
        onClicked();
    }
}

HBRUSH Label::OnColor(HDC dc) {
    SetTextColor(dc, look_.text);
    if (look_.transparent) {
        return SeeThrough(dc);
    }
    return SolidBrush(dc, look_.background);
}

void Label::StandInFor(CheckBox& box) {
    standIn_ = true;
    SetWindowLongPtrA(Handle(), GWL_STYLE, GetWindowLongPtrA(Handle(), GWL_STYLE) | WS_TABSTOP);
    // The keyboard order is the order of the windows: right after the box. They do
    // not overlap, so what is drawn does not change.
    SetWindowPos(Handle(), box.Handle(), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    Subclass();
}

LONG Label::AccessibleRole(LONG) const {
    return standIn_ ? ROLE_SYSTEM_CHECKBUTTON : ROLE_SYSTEM_STATICTEXT;
}

LONG Label::AccessibleState(LONG standard) const {
    if (!standIn_ || box_ == nullptr) {
        return standard;
    }
    // Text is read-only; a check box is not, and this one works.
    return (standard & ~(STATE_SYSTEM_READONLY | STATE_SYSTEM_UNAVAILABLE)) |
           STATE_SYSTEM_FOCUSABLE | (box_->Checked() ? STATE_SYSTEM_CHECKED : 0);
}

std::string_view Label::AccessibleDefaultAction() const {
    if (!standIn_ || box_ == nullptr) {
        return {};
    }
    return box_->Checked() ? texts::kUncheckAction : texts::kCheckAction;
}

bool Label::DoAccessibleDefaultAction() {
    if (!standIn_ || !IsWindowEnabled(Handle())) {
        return false;
    }
    Toggle();
    return true;
}

void Label::Toggle() {
    if (onClicked) {
        onClicked();
    }
    InvalidateRect(Handle(), nullptr, TRUE);
}

bool Label::ShowsFocus() const {
    const HWND focus = GetFocus();
    if (focus == nullptr || (focus != Handle() && (box_ == nullptr || focus != box_->Handle()))) {
        return false;
    }
    return Application::Current().ShowsKeyboardCues();
}

bool Label::OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
    case WM_PAINT: {
        if (wParam != 0) {
            return false; // painting into a context it was given
        }
        // The label as always, then the frame a check box draws around its own text.
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(Handle(), &paint);
        CallPrevious(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
        if (ShowsFocus()) {
            RECT client{};
            GetClientRect(Handle(), &client);
            DrawFocusRect(dc, &client);
        }
        EndPaint(Handle(), &paint);
        result = 0;
        return true;
    }
    case WM_UPDATEUISTATE:
        // The window's focus cues came or went.
        result = CallPrevious(message, wParam, lParam);
        InvalidateRect(Handle(), nullptr, TRUE);
        return true;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // A press the focus left before its release does nothing, as on a check box.
        spacePressed_ = false;
        InvalidateRect(Handle(), nullptr, TRUE);
        return false;
    case WM_GETDLGCODE:
        if (!standIn_) {
            return false;
        }
        // As a check box: the dialog keys move on, Space reaches it.
        result = DLGC_BUTTON;
        return true;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
        if (!standIn_ || wParam != VK_SPACE) {
            return false;
        }
        if (message == WM_KEYDOWN && (lParam & (LPARAM{1} << 30)) == 0) {
            spacePressed_ = true; // the first down, not a repeat
        } else if (message == WM_KEYUP && spacePressed_) {
            spacePressed_ = false;
            Toggle();
        }
        result = 0;
        return true;
    default:
        return Control::OnWindowMessage(message, wParam, lParam, result);
    }
}

void Label::OnTextChanged() {
    const std::string text = Text();
    const WindowDc dc(Handle());
    const Selection font(dc.get(),
                         reinterpret_cast<HFONT>(SendMessageA(Handle(), WM_GETFONT, 0, 0)));
    RECT size{0, 0, 0, 0};
    DrawTextA(dc.get(), text.c_str(), static_cast<int>(text.size()), &size,
              DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    SetWindowPos(Handle(), nullptr, 0, 0, size.right, size.bottom,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(GetParent(Handle()), nullptr, TRUE);
}

void CheckBox::Create(const ControlArgs& args, COLORREF colour, bool checked) {
    colour_ = colour;
    CreateWindowed("BUTTON", WS_TABSTOP | BS_AUTOCHECKBOX, 0, args);
    SetChecked(checked);
    Subclass();
}

bool CheckBox::Checked() const {
    return SendMessageA(Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void CheckBox::SetChecked(bool checked) {
    SendMessageA(Handle(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

HBRUSH CheckBox::OnColor(HDC dc) {
    return SolidBrush(dc, colour_);
}

void CheckBox::SetCaption(Label& label) {
    caption_ = &label;
    label.box_ = this;
    SetAccessibleName(label.Text());
    label.Subclass();
}

LONG CheckBox::AccessibleState(LONG standard) const {
    return (standard & ~STATE_SYSTEM_CHECKED) | (Checked() ? STATE_SYSTEM_CHECKED : 0);
}

void CheckBox::SetAccessibleName(std::string_view name) {
    // Drawn beside the box, the caption is cut off by the box's width.
    SetText(name);
}

void CheckBox::AnnounceState() const {
    NotifyWinEvent(EVENT_OBJECT_STATECHANGE, Handle(), OBJID_CLIENT, CHILDID_SELF);
    if (caption_ != nullptr) {
        NotifyWinEvent(EVENT_OBJECT_STATECHANGE, caption_->Handle(), OBJID_CLIENT, CHILDID_SELF);
    }
}

bool CheckBox::OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if ((message == WM_SETFOCUS || message == WM_KILLFOCUS) && caption_ != nullptr) {
        InvalidateRect(caption_->Handle(), nullptr, TRUE);
    }
    if (message == BM_SETCHECK) {
        // Every change passes here: the program's own, and the box's when it is
        // clicked or gets Space. The state we say the box has is ours, so the
        // announcement is ours too.
        const bool before = Checked();
        result = CallPrevious(message, wParam, lParam);
        if (Checked() != before) {
            AnnounceState();
        }
        return true;
    }
    return Control::OnWindowMessage(message, wParam, lParam, result);
}

void Picture::Create(const ControlArgs& args) {
    // SS_NOTIFY: even without a picture it takes its own clicks; a window below it
    // (one that drags its form, say) never gets them.
    CreateWindowed("STATIC", SS_BITMAP | SS_NOTIFY, 0, args);
}

} // namespace installer::ui
