#include "ui/toolkit/memo.h"

#include <string>

namespace installer::ui {

void Memo::Create(const ControlArgs& args) {
    CreateWindowed("EDIT", WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN, 0, args);
    // No limit but the system's: the text is set whole, never typed up to a limit.
    SendMessageA(Handle(), EM_LIMITTEXT, 0, 0);
    Subclass();
}

bool Memo::SetWholeText(std::string_view text) {
    SetText(text);
    const auto length = static_cast<std::size_t>(GetWindowTextLengthA(Handle()));
    return length == text.size() && Text() == text;
}

bool Memo::OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
    case WM_GETDLGCODE: {
        // Answered here, not by the edit box: asked by the dialog keys, the edit box
        // switches to its dialog behaviour (Esc closes, Enter presses the default).
        constexpr LRESULT kTyping = DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL;
        const auto* keyMessage = reinterpret_cast<const MSG*>(lParam);
        if (keyMessage != nullptr &&
            (keyMessage->message == WM_KEYDOWN || keyMessage->message == WM_CHAR) &&
            (keyMessage->wParam == VK_RETURN || keyMessage->wParam == VK_ESCAPE)) {
            result = kTyping | DLGC_WANTMESSAGE;
        } else {
            result = kTyping;
        }
        return true;
    }
    case WM_KEYDOWN:
    case WM_CHAR:
        if (wParam == VK_ESCAPE) {
            result = 0;
            return true;
        }
        break;
    default:
        break;
    }
    return Control::OnWindowMessage(message, wParam, lParam, result);
}

} // namespace installer::ui
