#include "ui/toolkit/picture.h"

namespace installer::ui {

void Picture::Create(const ControlArgs& args) {
    // SS_NOTIFY: even without a picture it takes its own clicks; a window below it
    // (one that drags its form, say) never gets them.
    CreateWindowed("STATIC", SS_BITMAP | SS_NOTIFY, 0, args);
}

} // namespace installer::ui
