#include "ui/toolkit/dialog_template.h"

namespace installer::ui {

namespace {
constexpr std::size_t kCountAt = 4; // cdit: after style and extended style (two DWORDs)
}

DialogTemplate::DialogTemplate(DWORD style) {
    PutDword(style | DS_SETFONT | DS_MODALFRAME);
    PutDword(0); // extended style
    Put(0);      // number of items, counted by Add
    for (int i = 0; i < 4; ++i) {
        Put(0); // x, y, cx, cy: set when shown
    }
    Put(0); // no menu
    Put(0); // the dialog class
    Put(0); // caption, set when shown
    Put(8); // font size in points
    for (char c : "MS Sans Serif") {
        Put(static_cast<WORD>(c)); // the terminating zero included
    }
}

void DialogTemplate::Add(Kind kind, int id, DWORD style) {
    Align();
    PutDword(style | WS_CHILD | WS_VISIBLE);
    PutDword(0); // extended style
    Put(0);      // place: set when shown
    Put(0);
    Put(1);
    Put(1);
    Put(static_cast<WORD>(id));
    Put(0xFFFF); // a predefined class by its atom
    Put(static_cast<WORD>(kind));
    Put(0); // text: set when shown
    Put(0); // no creation data
    ++words_[kCountAt];
}

void DialogTemplate::PutDword(DWORD value) {
    Put(LOWORD(value));
    Put(HIWORD(value));
}

void DialogTemplate::Align() {
    if (used_ % 2 != 0) {
        Put(0);
    }
}

} // namespace installer::ui
