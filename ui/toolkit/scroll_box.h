#pragma once

// A scrolling area. Its children lie on a surface of a fixed size (the range); the
// scroll bars, shown where the box is smaller than the range, move them. A child
// that receives the focus is scrolled into view, so that a keyboard user sees where
// the focus went (edit boxes say so themselves; buttons need BS_NOTIFY). It passes
// its children's notifications on to its form, so that they reach their wrappers as
// those of the form's own controls do.

#include "platform/win32/unique_handle.h"
#include "ui/toolkit/control.h"

namespace installer::ui {

class ScrollBox : public Control {
public:
    // `range` is given for 96 DPI, like the children's places.
    void Create(const ControlArgs& args, SIZE range, COLORREF background);
    // Brings a point of the surface into view (its children's coordinates).
    void ScrollTo(POINT position);
    // Scrolls as little as needed to show the child whole; one larger than the
    // visible part stays where its start, or nothing but itself, is in view, and is
    // otherwise brought in at its start.
    void ScrollInView(HWND child);
    // The range and the children for `dpi`; the box keeps the size its form gives it.
    void Rescale(int dpi) override;

private:
    static LRESULT CALLBACK BoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void UpdateBars();
    void Scroll(int bar, int code);

    SIZE designRange_{};
    SIZE range_{}; // at the form's DPI
    POINT position_{};
    platform::win32::UniqueBrush background_;
};

} // namespace installer::ui
