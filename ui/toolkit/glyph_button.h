#pragma once

// A push button with a small picture left of its text. The glyph bitmap holds one
// image, or two side by side (the second shown while the button is disabled); the
// colour of its bottom-left pixel is transparent. The button is drawn by us but
// behaves as a push button towards the dialog keys: it can be the default button,
// Enter presses it while it has the focus, and Alt with its underlined letter.

#include "platform/win32/unique_handle.h"
#include "ui/toolkit/click_handler.h"
#include "ui/toolkit/control.h"

namespace installer::ui {

class GlyphButton : public Control {
public:
    // `glyphId` names a stored picture of the program (a raw data resource, see
    // packed_picture.h), drawn for 96 DPI; the same glyph drawn for 120, 144, 168 and
    // 192 DPI is the resource `glyphId` + 10, + 20, + 30 and + 40. The one drawn
    // nearest to the form's DPI is shown.
    void Create(const ControlArgs& args, int glyphId, int glyphCount);
    void Rescale(int dpi) override;
    void OnCommand(int code) override;
    void OnDrawItem(const DRAWITEMSTRUCT& item) override;
    // Drawn by us, still a push button to a screen reader.
    LONG AccessibleRole(LONG) const override { return ROLE_SYSTEM_PUSHBUTTON; }

    ClickHandler onClicked;

private:
    bool OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

    platform::win32::UniqueBitmap glyph_; // at the form's DPI
    int glyphId_ = 0;
    int glyphCount_ = 1;
    bool default_ = false;
};

} // namespace installer::ui
