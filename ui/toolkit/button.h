#pragma once

// A push button of the system's own look.

#include "ui/toolkit/control.h"

#include <functional>

namespace installer::ui {

class Button : public Control {
public:
    void Create(const ControlArgs& args);
    void OnCommand(int code) override;
    LONG AccessibleRole(LONG) const override { return ROLE_SYSTEM_PUSHBUTTON; }

    std::function<void()> onClicked;
};

} // namespace installer::ui
