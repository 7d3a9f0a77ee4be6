#pragma once

// A one-line edit box.

#include "ui/toolkit/control.h"

namespace installer::ui {

class Edit : public Control {
public:
    // With `keepSelection` the selection stays visible while another control has the
    // focus.
    void Create(const ControlArgs& args, int maxLength = 0, bool keepSelection = false);
};

} // namespace installer::ui
