#pragma once

// A line of text that sizes itself to its text from its left edge. Transparent
// labels show the form's backdrop behind the text; opaque ones their own colour.

#include "ui/toolkit/click_handler.h"
#include "ui/toolkit/control.h"

namespace installer::ui {

struct LabelLook {
    COLORREF text = RGB(0, 0, 0);
    bool transparent = true;
    COLORREF background = RGB(0, 0, 0); // when not transparent
};

class Label : public Control {
public:
    void Create(const ControlArgs& args, const LabelLook& look);
    void OnCommand(int code) override;
    HBRUSH OnColor(HDC dc) override;
    LONG AccessibleRole(LONG) const override { return ROLE_SYSTEM_STATICTEXT; }
    // Placed from its left edge as always, and sized to its text in the new font.
    void Rescale(int dpi) override;

    ClickHandler onClicked;

private:
    void OnTextChanged() override;

    LabelLook look_;
};

// A label that keeps the size it was given, whatever its text.
class StaticText : public Label {
private:
    void OnTextChanged() override { InvalidateRect(Handle(), nullptr, TRUE); }
};

} // namespace installer::ui
