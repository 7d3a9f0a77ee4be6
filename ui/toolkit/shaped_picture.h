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
// well-formed list of rectangles. The outline is stored for 96 DPI; at another DPI
// the region holds exactly the pixels whose picture pixel (see EnlargedPicture) lies
// inside the stored outline.
platform::win32::UniqueRegion RegionFromOutline(std::span<const std::byte> stored, int dpi = 96);

// A picture of 16 or 256 colours at `dpi`, each pixel taken from the picture's pixel
// at (x * 96 / dpi, y * 96 / dpi), rounded down; null when it cannot be made.
platform::win32::UniqueBitmap EnlargedPicture(HBITMAP picture, int dpi);

class ShapedPicture : public Control {
public:
    // `bitmapId` names a bitmap resource, `outlineId` a raw data resource of the
    // program.
    void Create(HWND parent, int id, int bitmapId, int outlineId);
    // The picture and the outline again for `dpi`.
    void Rescale(int dpi) override;

private:
    static LRESULT CALLBACK PictureProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void Paint();
    // Picture, backdrop and outline at `dpi`.
    void UseDpi(int dpi);
    HBITMAP Shown() const { return scaled_ ? scaled_.get() : stored_.get(); }

    int outlineId_ = 0;
    platform::win32::UniqueBitmap stored_; // as drawn, for 96 DPI
    platform::win32::UniqueBitmap scaled_; // at the form's DPI, unless that is 96
    platform::win32::UniqueBrush backdrop_;
};

} // namespace installer::ui
