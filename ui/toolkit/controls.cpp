#include "ui/toolkit/controls.h"

#include "common/error.h"
#include "common/texts.h"
#include "ui/toolkit/application.h"
#include "ui/toolkit/form.h"
#include "ui/toolkit/gdi.h"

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

void Picture::Create(const ControlArgs& args) {
    // SS_NOTIFY: even without a picture it takes its own clicks; a window below it
    // (one that drags its form, say) never gets them.
    CreateWindowed("STATIC", SS_BITMAP | SS_NOTIFY, 0, args);
}

} // namespace installer::ui
