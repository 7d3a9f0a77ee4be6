#pragma once

// A check box; its background is painted in `colour`.

#include "ui/toolkit/control.h"

#include <string_view>

namespace installer::ui {

class BoxCaption;

class CheckBox : public Control {
public:
    void Create(const ControlArgs& args, COLORREF colour, bool checked);
    bool Checked() const;
    void SetChecked(bool checked);
    HBRUSH OnColor(HDC dc) override;

    // A box too narrow for its caption has `caption` beside it as its visible one:
    // the box is named by the caption's text and the caption shows the box's keyboard
    // focus. The caption lives as long as the box.
    void SetCaption(BoxCaption& caption);
    // The box's own caption, hidden when the box is too narrow to show it, is what a
    // screen reader reads.
    void SetAccessibleName(std::string_view name) override;
    LONG AccessibleRole(LONG) const override { return ROLE_SYSTEM_CHECKBUTTON; }
    LONG AccessibleState(LONG standard) const override;

private:
    bool OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    // Tells assistive technology that the box, and the caption that reads its state,
    // changed.
    void AnnounceState() const;
    // The box in its state, filling the window.
    void Draw(HDC dc);
    // Draws the box again where the system has just drawn its own.
    void DrawOverSystem();

    COLORREF colour_ = RGB(0, 0, 0);
    BoxCaption* caption_ = nullptr;
};

} // namespace installer::ui
