#include "ui/toolkit/button.h"

namespace installer::ui {

void Button::Create(const ControlArgs& args) {
    CreateWindowed("BUTTON", WS_TABSTOP | BS_PUSHBUTTON, 0, args);
    Subclass();
}

void Button::OnCommand(int code) {
    if (code == BN_CLICKED && onClicked) {
        onClicked();
    }
}

} // namespace installer::ui
