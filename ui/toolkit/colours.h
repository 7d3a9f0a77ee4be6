#pragma once
// The named colours the windows are painted in.

#include <windows.h>

namespace installer::ui {

inline constexpr COLORREF kBlack = RGB(0, 0, 0);
inline constexpr COLORREF kWhite = RGB(255, 255, 255);
inline constexpr COLORREF kNavy = RGB(0, 0, 128);

} // namespace installer::ui
