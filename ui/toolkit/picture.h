#pragma once

// A picture that sizes itself to its bitmap; without one it shows what lies behind.

#include "ui/toolkit/control.h"

namespace installer::ui {

class Picture : public Control {
public:
    void Create(const ControlArgs& args);
    HBRUSH OnColor(HDC dc) override { return BackdropBrush(dc); }
};

} // namespace installer::ui
