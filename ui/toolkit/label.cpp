#include "ui/toolkit/label.h"

#include "ui/toolkit/gdi.h"

#include <string>

namespace installer::ui {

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
        return BackdropBrush(dc);
    }
    return SolidBackground(dc, look_.background);
}

void Label::Rescale(int dpi) {
    Control::Rescale(dpi);
    OnTextChanged();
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

} // namespace installer::ui
