#include "ui/toolkit/check_box.h"

#include "ui/toolkit/box_caption.h"
#include "ui/toolkit/gdi.h"

namespace installer::ui {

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
    return SolidBackground(dc, colour_);
}

void CheckBox::SetCaption(BoxCaption& caption) {
    caption_ = &caption;
    caption.ShowFocusOf(*this);
    SetAccessibleName(caption.Text());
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

void CheckBox::Draw(HDC dc) {
    RECT client{};
    GetClientRect(Handle(), &client);
    FillRect(dc, &client, OnColor(dc));
    const LRESULT state = CallPrevious(BM_GETSTATE, 0, 0);
    const UINT look = DFCS_BUTTONCHECK | ((state & BST_CHECKED) != 0 ? DFCS_CHECKED : 0) |
                      ((state & BST_PUSHED) != 0 ? DFCS_PUSHED : 0) |
                      (IsWindowEnabled(Handle()) ? 0 : DFCS_INACTIVE);
    DrawFrameControl(dc, &client, DFC_BUTTON, look);
}

void CheckBox::DrawOverSystem() {
    if (IsWindowVisible(Handle())) {
        const WindowDc dc(Handle());
        Draw(dc.get());
    }
}

bool CheckBox::OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if ((message == WM_SETFOCUS || message == WM_KILLFOCUS) && caption_ != nullptr) {
        InvalidateRect(caption_->Handle(), nullptr, TRUE);
    }
    switch (message) {
    case WM_PAINT:
    case WM_PRINTCLIENT:
        // The system draws the box at a size of its own for the DPI it knows (under
        // Wine 12 px scaled and one more: 19 px in a window of 20 at 150 %, and the
        // size for the system's DPI still after a change of DPI), beside a strip of
        // the background. The box fills its window, which is laid out for the DPI,
        // at every scale: drawn here as the system draws it, at the window's size.
        if (wParam != 0) {
            Draw(reinterpret_cast<HDC>(wParam));
        } else {
            const PaintScope paint(Handle());
            Draw(paint.get());
        }
        result = 0;
        return true;
    case BM_SETCHECK: {
        // Every change passes here: the program's own, and the box's when it is
        // clicked or gets Space. The state we say the box has is ours, so the
        // announcement is ours too.
        const bool before = Checked();
        result = CallPrevious(message, wParam, lParam);
        DrawOverSystem();
        if (Checked() != before) {
            AnnounceState();
        }
        return true;
    }
    case BM_SETSTATE:
    case WM_ENABLE:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_SETTEXT:
    case WM_UPDATEUISTATE:
        // The system draws the box at once on these, not through WM_PAINT.
        result = CallPrevious(message, wParam, lParam);
        DrawOverSystem();
        return true;
    default:
        return Control::OnWindowMessage(message, wParam, lParam, result);
    }
}

} // namespace installer::ui
