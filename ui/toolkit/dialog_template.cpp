#include "ui/toolkit/dialog_template.h"

namespace installer::ui {

namespace {
constexpr std::size_t kCountAt = 4; // cdit: after style and extended style (two DWORDs)
}

DialogTemplate::DialogTemplate(DWORD style) {
    PutDword(style | DS_SETFONT | DS_MODALFRAME);
    PutDword(0);                               // extended style
    words_.push_back(0);                       // number of items, counted by Add
    words_.insert(words_.end(), {0, 0, 0, 0}); // x, y, cx, cy: set when shown
    words_.push_back(0);                       // no menu
    words_.push_back(0);                       // the dialog class
    words_.push_back(0);                       // caption, set when shown
    words_.push_back(8);                       // font size in points
    for (char c : "MS Sans Serif") {
        words_.push_back(static_cast<WORD>(c)); // the terminating zero included
    }
}

void DialogTemplate::Add(Kind kind, int id, DWORD style) {
    Align();
    PutDword(style | WS_CHILD | WS_VISIBLE);
    PutDword(0);                               // extended style
    words_.insert(words_.end(), {0, 0, 1, 1}); // place: set when shown
    words_.push_back(static_cast<WORD>(id));
    words_.push_back(0xFFFF); // a predefined class by its atom
    words_.push_back(static_cast<WORD>(kind));
    words_.push_back(0); // text: set when shown
    words_.push_back(0); // no creation data
    ++words_[kCountAt];
}

void DialogTemplate::PutDword(DWORD value) {
    words_.push_back(LOWORD(value));
    words_.push_back(HIWORD(value));
}

void DialogTemplate::Align() {
    if (words_.size() % 2 != 0) {
        words_.push_back(0);
    }
}

} // namespace installer::ui
