#include "ui/toolkit/box_caption.h"

#include "common/texts.h"
#include "ui/toolkit/application.h"
#include "ui/toolkit/check_box.h"

namespace installer::ui {

void BoxCaption::ShowFocusOf(const CheckBox& box) {
    box_ = &box;
    Subclass();
}

bool BoxCaption::ShowsFocus() const {
    const HWND focus = GetFocus();
    if (focus == nullptr || (focus != Handle() && (box_ == nullptr || focus != box_->Handle()))) {
        return false;
    }
    return Application::Current().ShowsKeyboardCues();
}

bool BoxCaption::OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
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
        InvalidateRect(Handle(), nullptr, TRUE);
        return false;
    default:
        return Label::OnWindowMessage(message, wParam, lParam, result);
    }
}

void BoxStandIn::StandInFor(CheckBox& box) {
    box.SetCaption(*this);
    SetWindowLongPtrA(Handle(), GWL_STYLE, GetWindowLongPtrA(Handle(), GWL_STYLE) | WS_TABSTOP);
    // The keyboard order is the order of the windows: right after the box. They do
    // not overlap, so what is drawn does not change.
    SetWindowPos(Handle(), box.Handle(), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

LONG BoxStandIn::AccessibleRole(LONG standard) const {
    return Box() != nullptr ? ROLE_SYSTEM_CHECKBUTTON : BoxCaption::AccessibleRole(standard);
}

LONG BoxStandIn::AccessibleState(LONG standard) const {
    if (Box() == nullptr) {
        return standard;
    }
    // Text is read-only; a check box is not, and this one works.
    return (standard & ~(STATE_SYSTEM_READONLY | STATE_SYSTEM_UNAVAILABLE)) |
           STATE_SYSTEM_FOCUSABLE | (Box()->Checked() ? STATE_SYSTEM_CHECKED : 0);
}

std::string_view BoxStandIn::AccessibleDefaultAction() const {
    if (Box() == nullptr) {
        return {};
    }
    return Box()->Checked() ? texts::kUncheckAction : texts::kCheckAction;
}

bool BoxStandIn::DoAccessibleDefaultAction() {
    if (Box() == nullptr || !IsWindowEnabled(Handle())) {
        return false;
    }
    Click();
    return true;
}

void BoxStandIn::Click() {
    if (onClicked) {
        onClicked();
    }
    InvalidateRect(Handle(), nullptr, TRUE);
}

bool BoxStandIn::OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // A press the focus left before its release does nothing, as on a check box.
        spacePressed_ = false;
        return BoxCaption::OnWindowMessage(message, wParam, lParam, result);
    case WM_GETDLGCODE:
        // As a check box: the dialog keys move on, Space reaches it.
        result = DLGC_BUTTON;
        return true;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
        if (wParam != VK_SPACE) {
            return false;
        }
        if (message == WM_KEYDOWN && (lParam & (LPARAM{1} << 30)) == 0) {
            spacePressed_ = true; // the first down, not a repeat
        } else if (message == WM_KEYUP && spacePressed_) {
            spacePressed_ = false;
            Click();
        }
        result = 0;
        return true;
    default:
        return BoxCaption::OnWindowMessage(message, wParam, lParam, result);
    }
}

} // namespace installer::ui
