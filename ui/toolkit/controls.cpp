#include "ui/toolkit/controls.h"

#include "ui/toolkit/application.h"

#include <vector>

namespace installer::ui {

namespace {
// Marks a control's user data as ours, so that FromHandle never takes another
// program's value for a wrapper.
constexpr char kWrapperProperty[] = "ZandorikControl";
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
    hwnd_ = CreateWindowExA(exStyle, className, text.c_str(), style | WS_CHILD | WS_VISIBLE,
                            args.left, args.top, args.width, args.height, args.parent,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(args.id)),
                            Application::Current().Instance(), nullptr);
    if (hwnd_ == nullptr) {
        return;
    }
    SetWindowLongPtrA(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetPropA(hwnd_, kWrapperProperty, reinterpret_cast<HANDLE>(1));
    SendMessageA(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(Application::Current().DefaultFont()),
                 FALSE);
}

void Control::SetText(std::string_view text) {
    std::string copy(text);
    SetWindowTextA(hwnd_, copy.c_str());
}

std::string Control::Text() const {
    std::vector<char> buffer(static_cast<std::size_t>(GetWindowTextLengthA(hwnd_)) + 1);
    int length = GetWindowTextA(hwnd_, buffer.data(), static_cast<int>(buffer.size()));
    return std::string(buffer.data(), static_cast<std::size_t>(length));
}

void Button::Create(const ControlArgs& args) {
    CreateWindowed("BUTTON", WS_TABSTOP | BS_PUSHBUTTON, 0, args);
}

void Button::OnCommand(int code) {
    if (code == BN_CLICKED && onClicked) {
        onClicked();
    }
}

void Edit::Create(const ControlArgs& args, int maxLength) {
    CreateWindowed("EDIT", WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, args);
    if (maxLength > 0) {
        SendMessageA(Handle(), EM_LIMITTEXT, static_cast<WPARAM>(maxLength), 0);
    }
}

} // namespace installer::ui
