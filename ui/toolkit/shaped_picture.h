#pragma once

// A picture that fills its window and gives it its outline. The picture is stored in
// the program's resources drawn for 96 DPI and for 192 DPI (see packed_picture.h); at
// 96 and 192 DPI the window shows the one drawn for it, between them the larger one
// made smaller, above 192 DPI the larger one with its pixels repeated. The outline is
// made from the shown picture's own pixels, so that the two agree pixel for pixel at
// every scale. A left-button press on it drags the window, as a title bar would; the
// window's other controls lie above it and keep their own mouse behaviour. The
// window's transparent controls show the picture behind them.

#include "platform/win32/unique_handle.h"
#include "ui/toolkit/control.h"

namespace installer::ui {

struct PictureAndOutline {
    platform::win32::UniqueBitmap picture;
    platform::win32::UniqueRegion outline;
};

// The picture stored as the raw data resource `pictureId` (drawn for 96 DPI; the one
// drawn for 192 DPI is `pictureId` + 1) and its outline, at `dpi`. Both null when the
// resources are missing or not well formed.
PictureAndOutline LoadPictureAt(int pictureId, int dpi);

class ShapedPicture : public Control {
public:
    void Create(HWND parent, int id, int pictureId);
    // The picture and the outline again for `dpi`.
    void Rescale(int dpi) override;

private:
    static LRESULT CALLBACK PictureProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void Paint();
    // Picture, backdrop and outline at `dpi`.
    void UseDpi(int dpi);

    int pictureId_ = 0;
    platform::win32::UniqueBitmap shown_;
    platform::win32::UniqueBrush backdrop_;
};

} // namespace installer::ui
