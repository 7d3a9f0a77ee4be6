#pragma once

// A multi-line text box that wraps its lines at its width and has no scroll bars of
// its own. It keeps Enter and Esc for itself: Enter breaks the line, Esc does
// nothing. Left to the system's edit box, Enter would press the window's default
// button and Esc would close the window the box lies on; Tab still moves on.

#include "ui/toolkit/control.h"

#include <string_view>

namespace installer::ui {

class Memo : public Control {
public:
    void Create(const ControlArgs& args);
    // Replaces the whole text at once. Returns false when the box did not take all of
    // it (a text beyond what it can hold, or one with a zero byte in it).
    bool SetWholeText(std::string_view text);

private:
    bool OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
};

} // namespace installer::ui
