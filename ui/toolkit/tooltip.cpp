#include "ui/toolkit/tooltip.h"

#include "ui/toolkit/application.h"

#include <commctrl.h>

#include <string>

namespace installer::ui {

void Tooltips::Create(HWND form) {
    form_ = form;
    hwnd_ = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr,
                            WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                            CW_USEDEFAULT, CW_USEDEFAULT, form, nullptr,
                            Application::Current().Instance(), nullptr);
}

void Tooltips::Add(HWND control, std::string_view text) {
    std::string copy(text);
    TTTOOLINFOA tool{};
    // The size every version of the common controls accepts.
    tool.cbSize = TTTOOLINFOA_V2_SIZE;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = form_;
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    tool.lpszText = copy.data();
    SendMessageA(hwnd_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
}

} // namespace installer::ui
