#include "ui/toolkit/tooltip.h"

#include "ui/toolkit/application.h"

#include <commctrl.h>

namespace installer::ui {

void Tooltips::Add(HWND form, HWND control, std::string_view text) {
    form_ = form;
    if (hwnd_ != nullptr) {
        AddTool(control, std::string(text));
    } else {
        waiting_.emplace_back(control, text);
    }
}

void Tooltips::CreateTipWindow() {
    if (hwnd_ != nullptr || waiting_.empty()) {
        return;
    }
    Application& application = Application::Current();
    // Tried once: when the common controls cannot be had (the error box tells the user
    // the first time), the form goes on without tips, whatever the mouse does
    // afterwards.
    auto waiting = std::exchange(waiting_, {});
    if (!application.UseCommonControls(ICC_BAR_CLASSES)) {
        return;
    }
    hwnd_ = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr,
                            WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                            CW_USEDEFAULT, CW_USEDEFAULT, form_, nullptr, application.Instance(),
                            nullptr);
    // Each tip subclasses its control: the mouse message that brought the mouse here
    // is handled after this, and already reaches the tip window.
    for (auto& [control, text] : waiting) {
        AddTool(control, std::move(text));
    }
}

void Tooltips::AddTool(HWND control, std::string text) {
    TTTOOLINFOA tool{};
    // The size every version of the common controls accepts.
    tool.cbSize = TTTOOLINFOA_V2_SIZE;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = form_;
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    tool.lpszText = text.data(); // the tip window keeps its own copy
    SendMessageA(hwnd_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
}

} // namespace installer::ui
