#include "ui/toolkit/boxes.h"

#include "common/error.h"
#include "common/texts.h"
#include "ui/toolkit/box_ids.h"
#include "ui/toolkit/application.h"
#include "ui/toolkit/dialog_template.h"
#include "ui/toolkit/dpi.h"
#include "ui/toolkit/gdi.h"
#include "ui/toolkit/guard.h"

#include <windows.h>

#include <algorithm>
#include <exception>
#include <new>
#include <vector>

namespace installer::ui {

namespace {

constexpr int kMargin = 12;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonGap = 8;
constexpr int kMaxTextWidth = 420;
constexpr int kInputMaxLength = 255;

void SetText(HWND dialog, int id, std::string_view text) {
    std::string copy(text);
    if (id == 0) {
        SetWindowTextA(dialog, copy.c_str());
    } else {
        SetDlgItemTextA(dialog, id, copy.c_str());
    }
}

void Place(HWND dialog, int id, int left, int top, int width, int height) {
    MoveWindow(GetDlgItem(dialog, id), left, top, width, height, FALSE);
}

SIZE MeasureText(HWND dialog, std::string_view text) {
    const WindowDc dc(dialog);
    const Selection font(dc.get(), reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0)));
    RECT rect{0, 0, Scaled(kMaxTextWidth, WindowDpi(dialog)), 0};
    std::string copy(text.empty() ? std::string_view(" ") : text);
    DrawTextA(dc.get(), copy.c_str(), static_cast<int>(copy.size()), &rect,
              DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
    return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

// Gives the dialog the client size and centres it over its owner (or the screen).
void SizeAndCentre(HWND dialog, int clientWidth, int clientHeight) {
    RECT frame{0, 0, clientWidth, clientHeight};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrA(dialog, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrA(dialog, GWL_EXSTYLE)));
    int width = frame.right - frame.left;
    int height = frame.bottom - frame.top;
    RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (HWND owner = GetWindow(dialog, GW_OWNER); owner != nullptr && IsWindowVisible(owner)) {
        GetWindowRect(owner, &area);
    }
    int left = std::max<int>(0, (area.left + area.right - width) / 2);
    int top = std::max<int>(0, (area.top + area.bottom - height) / 2);
    SetWindowPos(dialog, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Lays the buttons out centred at the bottom of a client area `width` wide, at `dpi`.
void PlaceButtons(HWND dialog, const std::vector<int>& ids, int width, int top, int dpi) {
    const int buttonWidth = Scaled(kButtonWidth, dpi);
    const int gap = Scaled(kButtonGap, dpi);
    int total = static_cast<int>(ids.size()) * (buttonWidth + gap) - gap;
    int left = (width - total) / 2;
    for (int id : ids) {
        Place(dialog, id, left, top, buttonWidth, Scaled(kButtonHeight, dpi));
        left += buttonWidth + gap;
    }
}

INT_PTR ShowDialog(const DialogTemplate& dialogTemplate, DLGPROC procedure, void* data) {
    return DialogBoxIndirectParamA(Application::Current().Instance(), dialogTemplate.Get(),
                                   Application::Current().BoxOwner(), procedure,
                                   reinterpret_cast<LPARAM>(data));
}

// --- confirmation -----------------------------------------------------------------

INT_PTR CALLBACK ConfirmProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return Guarded(INT_PTR{FALSE}, [&]() -> INT_PTR {
        switch (message) {
        case WM_INITDIALOG: {
            auto& question = *reinterpret_cast<const std::string_view*>(lParam);
            SetText(dialog, 0, texts::kConfirmCaption);
            SetText(dialog, ids::kBoxText, question);
            SetText(dialog, IDYES, texts::kConfirmYes);
            SetText(dialog, IDNO, texts::kConfirmNo);
            SendDlgItemMessageA(dialog, ids::kBoxIcon, STM_SETICON,
                                reinterpret_cast<WPARAM>(LoadIcon(nullptr, IDI_QUESTION)), 0);
            SIZE text = MeasureText(dialog, question);
            // The lengths are for 96 DPI; the text is measured in the dialog's font,
            // which the system made for the dialog's DPI.
            const int dpi = WindowDpi(dialog);
            const int margin = Scaled(kMargin, dpi);
            const int icon = Scaled(32, dpi);
            const int gap = Scaled(kButtonGap, dpi);
            int textLeft = margin + icon + margin;
            int width = std::max<int>(textLeft + text.cx + margin,
                                      2 * margin + 2 * Scaled(kButtonWidth, dpi) + gap);
            int buttonsTop = margin + std::max<int>(icon, text.cy) + 2 * gap;
            Place(dialog, ids::kBoxIcon, margin, margin, icon, icon);
            Place(dialog, ids::kBoxText, textLeft, margin + std::max<int>(0, (icon - text.cy) / 2),
                  text.cx, text.cy);
            PlaceButtons(dialog, {IDYES, IDNO}, width, buttonsTop, dpi);
            SizeAndCentre(dialog, width, buttonsTop + Scaled(kButtonHeight, dpi) + margin);
            return TRUE;
        }
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
            case IDYES:
            case IDNO:
            case IDCANCEL:
                EndDialog(dialog, LOWORD(wParam));
                return TRUE;
            default:
                return FALSE;
            }
        default:
            return FALSE;
        }
    });
}

// --- input ------------------------------------------------------------------------

struct InputData {
    std::string_view caption;
    std::string_view prompt;
    std::string_view initial;
    std::string answer;
};

INT_PTR CALLBACK InputProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return Guarded(INT_PTR{FALSE}, [&]() -> INT_PTR {
        switch (message) {
        case WM_INITDIALOG: {
            auto& data = *reinterpret_cast<InputData*>(lParam);
            SetWindowLongPtrA(dialog, DWLP_USER, lParam);
            SetText(dialog, 0, data.caption);
            SetText(dialog, ids::kInputPrompt, data.prompt);
            SendDlgItemMessageA(dialog, ids::kInputEdit, EM_LIMITTEXT, kInputMaxLength, 0);
            SetText(dialog, ids::kInputEdit, data.initial);
            SetText(dialog, IDOK, texts::kInputOk);
            SetText(dialog, IDCANCEL, texts::kInputCancel);
            SIZE prompt = MeasureText(dialog, data.prompt);
            const int dpi = WindowDpi(dialog);
            const int margin = Scaled(kMargin, dpi);
            const int width = Scaled(260, dpi);
            const int editHeight = Scaled(21, dpi);
            int editTop = margin + prompt.cy + Scaled(4, dpi);
            Place(dialog, ids::kInputPrompt, margin, margin, width - 2 * margin, prompt.cy);
            Place(dialog, ids::kInputEdit, margin, editTop, width - 2 * margin, editHeight);
            int buttonsTop = editTop + editHeight + 2 * Scaled(kButtonGap, dpi);
            PlaceButtons(dialog, {IDOK, IDCANCEL}, width, buttonsTop, dpi);
            SizeAndCentre(dialog, width, buttonsTop + Scaled(kButtonHeight, dpi) + margin);
            return TRUE; // the edit box, first in the keyboard order, gets the focus
        }
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK) {
                auto& data = *reinterpret_cast<InputData*>(GetWindowLongPtrA(dialog, DWLP_USER));
                HWND edit = GetDlgItem(dialog, ids::kInputEdit);
                std::vector<char> buffer(static_cast<std::size_t>(GetWindowTextLengthA(edit)) + 1);
                int length = GetWindowTextA(edit, buffer.data(), static_cast<int>(buffer.size()));
                data.answer.assign(buffer.data(), static_cast<std::size_t>(length));
                EndDialog(dialog, IDOK);
                return TRUE;
            }
            if (LOWORD(wParam) == IDCANCEL) {
                EndDialog(dialog, IDCANCEL);
                return TRUE;
            }
            return FALSE;
        default:
            return FALSE;
        }
    });
}

} // namespace

void Inform(std::string_view text) {
    std::string copy(text);
    MessageBoxA(Application::Current().BoxOwner(), copy.c_str(),
                Application::Current().Title().c_str(), MB_OK);
}

namespace {
void StopBox(HWND owner, std::string_view caption, std::string_view text) {
    std::string shown(text);
    if (shown.empty() || shown.back() != '.') {
        shown += '.';
    }
    MessageBoxA(owner, shown.c_str(), std::string(caption).c_str(), MB_OK | MB_ICONSTOP);
}
} // namespace

void ShowErrorBox(std::string_view text) noexcept {
    try {
        StopBox(Application::Current().BoxOwner(), Application::Current().Title(), text);
    } catch (...) {
        // Nothing is left to tell the user with; the handler has ended either way.
    }
}

void ShowErrorBoxWithoutApplication(std::string_view text, std::string_view title) noexcept {
    try {
        StopBox(nullptr, title, text);
    } catch (...) {
        // Nothing is left to tell the user with.
    }
}

void ShowCurrentError() noexcept {
    try {
        throw;
    } catch (const Error& error) {
        ShowErrorBox(error.Text());
    } catch (const std::bad_alloc&) {
        ShowErrorBox(texts::kOutOfMemory);
    } catch (const std::exception& error) {
        ShowErrorBox(error.what());
    } catch (...) {
        ShowErrorBox(texts::kUnknownError);
    }
}

bool Confirm(std::string_view question) {
    DialogTemplate dialog(WS_POPUP | WS_CAPTION | WS_SYSMENU);
    dialog.Add(DialogTemplate::Kind::Static, ids::kBoxIcon, SS_ICON);
    dialog.Add(DialogTemplate::Kind::Static, ids::kBoxText, SS_LEFT | SS_NOPREFIX);
    dialog.Add(DialogTemplate::Kind::Button, IDYES, WS_TABSTOP | BS_DEFPUSHBUTTON);
    dialog.Add(DialogTemplate::Kind::Button, IDNO, WS_TABSTOP | BS_PUSHBUTTON);
    return ShowDialog(dialog, &ConfirmProc, &question) == IDYES;
}

std::optional<std::string> AskText(std::string_view caption, std::string_view prompt,
                                   std::string_view initial) {
    DialogTemplate dialog(WS_POPUP | WS_CAPTION | WS_SYSMENU);
    dialog.Add(DialogTemplate::Kind::Static, ids::kInputPrompt, SS_LEFT);
    dialog.Add(DialogTemplate::Kind::Edit, ids::kInputEdit,
               WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL);
    dialog.Add(DialogTemplate::Kind::Button, IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON);
    dialog.Add(DialogTemplate::Kind::Button, IDCANCEL, WS_TABSTOP | BS_PUSHBUTTON);
    InputData data{caption, prompt, initial, {}};
    if (ShowDialog(dialog, &InputProc, &data) != IDOK) {
        return std::nullopt;
    }
    return data.answer;
}

} // namespace installer::ui
