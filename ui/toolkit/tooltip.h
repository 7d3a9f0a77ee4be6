#pragma once

// Tool tips for a form's controls: one tip window per form, owned (and destroyed)
// by the form's window. The tip window is a common control, and nothing else on the
// way to the licence window needs those: it is made, with every tip added so far,
// when the mouse first comes over the form, and a tip only ever shows under the mouse.

#include <windows.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace installer::ui {

class Tooltips {
public:
    // Shows `text` while the mouse rests on `control`, a child of `form`.
    void Add(HWND form, HWND control, std::string_view text);
    // Called whenever the mouse moves over the form: makes the tip window once, unless
    // there is no tip. Raises when the common controls cannot be loaded, once: the
    // tips then stay off.
    void CreateTipWindow();

private:
    void AddTool(HWND control, std::string text);

    HWND hwnd_ = nullptr;
    HWND form_ = nullptr;
    std::vector<std::pair<HWND, std::string>> waiting_;
};

} // namespace installer::ui
