#pragma once

// The windows' places and sizes are given for 96 DPI (100 %); on a display of
// another scale every length is scaled by DPI/96, the same way everywhere, so that
// controls that touch at 96 DPI touch at every scale.

#include <windows.h>

namespace installer::ui {

inline constexpr int kDesignDpi = 96;

// MulDiv rounds halves away from zero: 13 px become 20 at 144 DPI (19.5), 23 px
// become 29 at 120 DPI (28.75).
inline int Scaled(int length, int dpi) {
    return MulDiv(length, dpi, kDesignDpi);
}

// The DPI every window starts with: the system's, which a program that declares
// itself DPI aware is told unchanged.
int SystemDpi();
// The DPI the window is shown at (its monitor's, where the system has per-monitor
// scaling), the system's where the system cannot say.
int WindowDpi(HWND window);
// The width and height of a small icon (a tree's, a title bar's) at `dpi`: the
// system's own size for it, not 16 scaled.
int SmallIconSize(int dpi);

} // namespace installer::ui
