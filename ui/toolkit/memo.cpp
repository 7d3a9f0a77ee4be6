#include "ui/toolkit/memo.h"

#include <string>

namespace installer::ui {

Memo::~Memo() {
    if (editProc_ != nullptr && IsWindow(Handle())) {
        SetWindowLongPtrA(Handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(editProc_));
    }
}

void Memo::Create(const ControlArgs& args) {
    CreateWindowed("EDIT", WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN, 0, args);
    // No limit but the system's: the text is set whole, never typed up to a limit.
    SendMessageA(Handle(), EM_LIMITTEXT, 0, 0);
    editProc_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(Handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Memo::MemoProc)));
}

bool Memo::SetWholeText(std::string_view text) {
    SetText(text);
    const auto length = static_cast<std::size_t>(GetWindowTextLengthA(Handle()));
    return length == text.size() && Text() == text;
}

LRESULT CALLBACK Memo::MemoProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* memo = static_cast<Memo*>(FromData(hwnd));
    switch (message) {
    case WM_GETDLGCODE: {
        // Answered here, not by the edit box: asked by the dialog keys, the edit box
        // switches to its dialog behaviour (Esc closes, Enter presses the default).
        constexpr LRESULT kTyping = DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL;
        const auto* keyMessage = reinterpret_cast<const MSG*>(lParam);
        if (keyMessage != nullptr &&
            (keyMessage->message == WM_KEYDOWN || keyMessage->message == WM_CHAR) &&
            (keyMessage->wParam == VK_RETURN || keyMessage->wParam == VK_ESCAPE)) {
            return kTyping | DLGC_WANTMESSAGE;
        }
        return kTyping;
    }
    case WM_KEYDOWN:
    case WM_CHAR:
        if (wParam == VK_ESCAPE) {
            return 0;
        }
        break;
    default:
        break;
    }
    return CallWindowProcA(memo->editProc_, hwnd, message, wParam, lParam);
}

} // namespace installer::ui
