#pragma once

// A picture that fills its window and gives it its outline. It paints a bitmap from
// the program's resources and applies a stored outline to the window: a 4-byte
// length, then that many bytes of region data (a header and a list of rectangles);
// a length of 0 means no outline. A left-button press on it drags the window, as a
// title bar would; the window's other controls lie above it and keep their own mouse
// behaviour. The window's transparent controls show the picture behind them.

#include "platform/win32/unique_handle.h"
#include "ui/toolkit/control.h"

#include <cstddef>
#include <span>

namespace installer::ui {

// The region of a stored outline, or null for a length of 0 or data that is not a
// well-formed list of rectangles.
platform::win32::UniqueRegion RegionFromOutline(std::span<const std::byte> stored);

class ShapedPicture : public Control {
public:
    // `bitmapId` names a bitmap resource, `outlineId` a raw data resource of the
    // program.
    void Create(HWND parent, int id, int bitmapId, int outlineId);

private:
    static LRESULT CALLBACK PictureProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void Paint();

    platform::win32::UniqueBitmap bitmap_;
    platform::win32::UniqueBrush backdrop_;
};

} // namespace installer::ui
