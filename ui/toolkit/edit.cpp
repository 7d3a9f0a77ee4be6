#include "ui/toolkit/edit.h"

namespace installer::ui {

void Edit::Create(const ControlArgs& args, int maxLength, bool keepSelection) {
    CreateWindowed("EDIT", WS_TABSTOP | ES_AUTOHSCROLL | (keepSelection ? ES_NOHIDESEL : 0),
                   WS_EX_CLIENTEDGE, args);
    if (maxLength > 0) {
        SendMessageA(Handle(), EM_LIMITTEXT, static_cast<WPARAM>(maxLength), 0);
    }
}

} // namespace installer::ui
