#pragma once

// A push button of the system's own look.

#include "ui/toolkit/click_handler.h"
#include "ui/toolkit/control.h"

namespace installer::ui {

class Button : public Control {
public:
    void Create(const ControlArgs& args);
    void OnCommand(int code) override;
    LONG AccessibleRole(LONG) const override { return ROLE_SYSTEM_PUSHBUTTON; }

    ClickHandler onClicked;
};

} // namespace installer::ui
