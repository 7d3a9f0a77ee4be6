#pragma once

// Tool tips for a form's controls: one tip window per form, owned (and destroyed)
// by the form's window.

#include <windows.h>

#include <string_view>

namespace installer::ui {

class Tooltips {
public:
    void Create(HWND form);
    // Shows `text` while the mouse rests on `control`.
    void Add(HWND control, std::string_view text);
    HWND Handle() const { return hwnd_; }

private:
    HWND hwnd_ = nullptr;
    HWND form_ = nullptr;
};

} // namespace installer::ui
