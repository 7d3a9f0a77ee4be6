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

} // namespace installer::ui
