#include "ui/toolkit/form.h"

#include "common/error.h"
#include "common/texts.h"
#include "ui/toolkit/application.h"
#include "ui/toolkit/control.h"
#include "ui/toolkit/guard.h"

#include <string>
#include <vector>

namespace installer::ui {

namespace {

constexpr char kFormClass[] = "ZandorikForm";

ATOM RegisterFormClass(WNDPROC procedure) {
    static ATOM atom = [&] {
        WNDCLASSEXA windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = procedure;
        windowClass.hInstance = Application::Current().Instance();
        windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        windowClass.lpszClassName = kFormClass;
        return RegisterClassExA(&windowClass);
    }();
    return atom;
}

struct DisabledWindows {
    HWND keep;
    HWND application; // stays enabled: the task bar can still minimise and restore
    std::vector<HWND> windows;
};

BOOL CALLBACK DisableOther(HWND hwnd, LPARAM data) {
    auto& disabled = *reinterpret_cast<DisabledWindows*>(data);
    if (hwnd != disabled.keep && hwnd != disabled.application && IsWindowVisible(hwnd) &&
        IsWindowEnabled(hwnd)) {
        EnableWindow(hwnd, FALSE);
        disabled.windows.push_back(hwnd);
    }
    return TRUE;
}

// Whether `top` hides every pixel of `below`: above it, without a region of its own,
// and its rectangle holds the whole of `below`'s.
bool Hides(HWND top, HWND below) {
    RECT over{};
    RECT under{};
    RECT shaped{};
    if (!GetWindowRect(top, &over) || !GetWindowRect(below, &under) ||
        GetWindowRgnBox(top, &shaped) != ERROR) {
        return false;
    }
    if (under.left < over.left || under.top < over.top || under.right > over.right ||
        under.bottom > over.bottom) {
        return false;
    }
    for (HWND next = GetWindow(top, GW_HWNDNEXT); next != nullptr;
         next = GetWindow(next, GW_HWNDNEXT)) {
        if (next == below) {
            return true;
        }
    }
    return false;
}

BOOL CALLBACK TakeUiState(HWND control, LPARAM state) {
    for (const WORD flag : {UISF_HIDEFOCUS, UISF_HIDEACCEL}) {
        SendMessageA(control, WM_UPDATEUISTATE,
                     MAKEWPARAM((state & flag) != 0 ? UIS_SET : UIS_CLEAR, flag), 0);
    }
    return TRUE;
}

} // namespace

Form::~Form() {
    if (hwnd_ != nullptr) {
        DestroyWindow(hwnd_);
    }
}

Form* Form::FromHandle(HWND hwnd) {
    char name[sizeof(kFormClass) + 1] = {};
    if (GetClassNameA(hwnd, name, sizeof(name)) == 0 || std::string_view(name) != kFormClass) {
        return nullptr;
    }
    return reinterpret_cast<Form*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
}

void Form::Create(const FormArgs& args) {
    RegisterFormClass(&Form::WindowProc);
    dpi_ = SystemDpi();
    RECT frame{0, 0, Scaled(args.clientWidth, dpi_), Scaled(args.clientHeight, dpi_)};
    AdjustWindowRectEx(&frame, args.style, FALSE, args.exStyle);
    int width = frame.right - frame.left;
    int height = frame.bottom - frame.top;
    int left = args.left != CW_USEDEFAULT ? Scaled(args.left, dpi_) : CW_USEDEFAULT;
    int top = args.top != CW_USEDEFAULT ? Scaled(args.top, dpi_) : CW_USEDEFAULT;
    if (args.centred) {
        left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
        top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    }
    maximised_ = args.maximised;
    if (args.background != CLR_INVALID) {
        background_.reset(CreateSolidBrush(args.background));
    }
    std::string caption(args.caption);
    // WS_EX_CONTROLPARENT lets Tab move between our controls.
    if (CreateWindowExA(args.exStyle | WS_EX_CONTROLPARENT, kFormClass, caption.c_str(), args.style,
                        left, top, width, height,
                        args.owner != nullptr ? args.owner : Application::Current().Handle(),
                        nullptr, Application::Current().Instance(), this) == nullptr) {
        throw Error(texts::Format(texts::kWindowNotCreated, kFormClass));
    }
    if (args.icon != nullptr) {
        SendMessageA(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(args.icon));
        SendMessageA(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(args.icon));
    }
    // Opened on a monitor of another scale than the system's (per-monitor systems
    // only): laid out for that monitor as after a move there, in the same place.
    if (const int shown = WindowDpi(hwnd_); shown != dpi_ && shown > 0) {
        RECT place{};
        GetWindowRect(hwnd_, &place);
        const RECT suggested{place.left, place.top,
                             place.left + MulDiv(place.right - place.left, shown, dpi_),
                             place.top + MulDiv(place.bottom - place.top, shown, dpi_)};
        SendMessageA(hwnd_, WM_DPICHANGED, MAKEWPARAM(shown, shown),
                     reinterpret_cast<LPARAM>(&suggested));
    }
}

void Form::Show() {
    Application::Current().ShowTaskButton();
    // The window opens with the focus marks of the application: shown when the user
    // came by keyboard (Tab and Enter in the licence, say), hidden from a mouse user.
    SendMessageA(hwnd_, WM_CHANGEUISTATE,
                 MAKEWPARAM(Application::Current().ShowsKeyboardCues() ? UIS_CLEAR : UIS_SET,
                            UISF_HIDEFOCUS),
                 0);
    ShowWindow(hwnd_, maximised_ ? SW_SHOWMAXIMIZED : SW_SHOW);
    SetForegroundWindow(hwnd_);
}

void Form::Hide() {
    ShowWindow(hwnd_, SW_HIDE);
}

int Form::ShowModal() {
    Application& application = Application::Current();
    HWND previous = GetActiveWindow();
    DisabledWindows disabled{hwnd_, application.Handle(), {}};
    EnumThreadWindows(GetCurrentThreadId(), &DisableOther, reinterpret_cast<LPARAM>(&disabled));

    modal_ = true;
    modalEnded_ = false;
    modalResult_ = 0;
    Show();
    // A window this one hides wholly (a maximised form over the main window) would
    // paint before this form's first wait for input, for no one to see: it paints
    // (and makes the controls it put off) once the program is idle, and when this form
    // ends at the latest.
    for (HWND hwnd : disabled.windows) {
        Form* hidden = FromHandle(hwnd);
        if (hidden != nullptr && Hides(hwnd_, hwnd)) {
            hidden->PutOffPainting(true);
            application.PaintWhenIdle(hwnd);
        }
    }
    while (!modalEnded_ && application.HandleOneMessage()) {
    }
    application.PaintPutOff();
    if (!modalEnded_) {
        modalResult_ = IDCANCEL;
    }
    modal_ = false;

    // Enable the others before hiding, so that Windows can activate one of them.
    for (HWND hwnd : disabled.windows) {
        EnableWindow(hwnd, TRUE);
    }
    Hide();
    if (previous != nullptr && IsWindow(previous)) {
        SetActiveWindow(previous);
    }
    return modalResult_;
}

void Form::EndModal(int result) {
    modalResult_ = result;
    modalEnded_ = true;
    // The windows this one hid are whole as soon as the answer that ends it is taken.
    Application::Current().PaintPutOff();
    // The loop may be waiting inside GetMessage while this runs in a sent message;
    // a posted message makes it look at the flag again.
    PostMessageA(hwnd_, WM_NULL, 0, 0);
}

void Form::Close() {
    if (!OnCloseQuery()) {
        return;
    }
    if (modal_) {
        EndModal(IDCANCEL);
    } else if (Application::Current().MainForm() == this) {
        Hide();
        Application::Current().Terminate();
    } else {
        Hide();
    }
}

void Form::PutOffPainting(bool putOff) {
    if (!putOff) {
        MakeControls();
    }
    paintPutOff_ = putOff;
    RedrawWindow(hwnd_, nullptr, nullptr,
                 putOff ? RDW_VALIDATE | RDW_NOERASE | RDW_NOFRAME | RDW_ALLCHILDREN
                        : RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

void Form::MakeControls() {
    if (!controlsPutOff_) {
        return;
    }
    controlsPutOff_ = false;
    Guarded([&] { OnMakeControls(); });
    // The focus goes where it goes first in a form with its controls: now, when the
    // form has it, otherwise when the form is active again.
    lastFocus_ = nullptr;
    if (GetFocus() == hwnd_) {
        if (HWND first = GetNextDlgTabItem(hwnd_, nullptr, FALSE)) {
            SetFocus(first);
        }
    }
    // Made after the form took its keyboard cues (shown or hidden focus marks and
    // underlines): its controls take them now.
    const auto state = static_cast<WORD>(SendMessageA(hwnd_, WM_QUERYUISTATE, 0, 0));
    EnumChildWindows(hwnd_, &TakeUiState, state);
}

void Form::SetBusy(bool busy) {
    busy_ = busy;
    // A disabled window takes no clicks and no keys; boxes shown meanwhile leave it
    // disabled when they close.
    EnableWindow(hwnd_, busy ? FALSE : TRUE);
    POINT cursor{};
    GetCursorPos(&cursor);
    SetCursorPos(cursor.x, cursor.y); // asks the window under the mouse for its cursor
    if (busy) {
        ::SetCursor(LoadCursor(nullptr, IDC_WAIT));
    } else if (IsWindowVisible(hwnd_)) {
        // Boxes shown meanwhile could not give the activation back to it.
        SetActiveWindow(hwnd_);
    }
}

void Form::SetDefaultButton(int id) {
    defaultId_ = id;
    SendMessageA(FindControl(id), BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
}

HFONT Form::Font(const FontLook& look) {
    for (const KeptFont& kept : fonts_) {
        if (kept.face == look.face && kept.look.pixels == look.pixels &&
            kept.look.bold == look.bold && kept.look.italic == look.italic) {
            return kept.font.get();
        }
    }
    KeptFont kept{std::string(look.face), look, MakeFont(look, dpi_)};
    kept.look.face = {}; // the face is kept in `face`, which a view would not outlive
    fonts_.push_back(std::move(kept));
    return fonts_.back().font.get();
}

namespace {

struct FontSwap {
    HFONT from;
    HFONT to;
};

BOOL CALLBACK SwapFont(HWND hwnd, LPARAM data) {
    const auto& swaps = *reinterpret_cast<const std::vector<FontSwap>*>(data);
    const auto font = reinterpret_cast<HFONT>(SendMessageA(hwnd, WM_GETFONT, 0, 0));
    for (const FontSwap& swap : swaps) {
        if (font == swap.from) {
            SendMessageA(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(swap.to), FALSE);
            break;
        }
    }
    return TRUE;
}

} // namespace

void Form::ApplyDpi(int dpi) {
    if (dpi == dpi_ || dpi <= 0) {
        return;
    }
    dpi_ = dpi;
    // The old fonts stay alive until no control draws with them any more.
    std::vector<KeptFont> old = std::move(fonts_);
    fonts_.clear();
    std::vector<FontSwap> swaps;
    for (const KeptFont& kept : old) {
        FontLook look = kept.look;
        look.face = kept.face;
        swaps.push_back({kept.font.get(), Font(look)});
    }
    EnumChildWindows(hwnd_, &SwapFont, reinterpret_cast<LPARAM>(&swaps));
    // Controls that hold others (a scrolling area) place their own.
    for (HWND child = GetWindow(hwnd_, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        if (Control* control = Control::FromHandle(child)) {
            control->Rescale(dpi);
        }
    }
    RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

bool Form::OnMessage(UINT, WPARAM, LPARAM, LRESULT&) {
    return false;
}

namespace {

struct ControlSearch {
    int id;
    HWND found;
};

BOOL CALLBACK MatchControl(HWND hwnd, LPARAM data) {
    auto& search = *reinterpret_cast<ControlSearch*>(data);
    if (GetDlgCtrlID(hwnd) == search.id) {
        search.found = hwnd;
        return FALSE;
    }
    return TRUE;
}

} // namespace

HWND Form::FindControl(int id) const {
    if (HWND child = GetDlgItem(hwnd_, id)) {
        return child;
    }
    ControlSearch search{id, nullptr};
    EnumChildWindows(hwnd_, &MatchControl, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

void Form::PressButton(int id) {
    HWND button = FindControl(id);
    if (button != nullptr && IsWindowEnabled(button)) {
        if (auto* control = Control::FromHandle(button)) {
            control->OnCommand(BN_CLICKED);
        }
    }
}

LRESULT CALLBACK Form::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* form = static_cast<Form*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
        form->hwnd_ = hwnd;
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    }
    auto* form = reinterpret_cast<Form*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (form == nullptr) {
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
        form->hwnd_ = nullptr;
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    return Guarded(LRESULT{0}, [&] { return form->HandleMessage(message, wParam, lParam); });
}

LRESULT Form::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // The system may still ask for painting that was put off (Wine 10 does, once it
    // has handled the covering window's showing): nobody can see it yet.
    if (message == WM_PAINT && paintPutOff_) {
        PutOffPainting(true);
        return 0;
    }
    // Nobody sees the form without its controls.
    if (message == WM_PAINT) {
        MakeControls();
    }
    LRESULT result = 0;
    if (OnMessage(message, wParam, lParam, result)) {
        return result;
    }
    switch (message) {
    case WM_CREATE:
        OnCreate();
        return 0;
    case WM_COMMAND: {
        auto control = reinterpret_cast<HWND>(lParam);
        int id = LOWORD(wParam);
        if (auto* wrapper = control != nullptr ? Control::FromHandle(control) : nullptr) {
            wrapper->OnCommand(HIWORD(wParam));
        } else if (id == IDOK && defaultId_ != 0) {
            PressButton(defaultId_);
        } else if (id == IDCANCEL && cancelId_ != 0) {
            PressButton(cancelId_);
        } else if (id == IDCANCEL && (GetWindowLongPtrA(hwnd_, GWL_STYLE) & WS_SYSMENU) != 0) {
            // Esc does what the close button does, for a window that has one.
            Close();
        }
        return 0;
    }
    case WM_NOTIFY: {
        auto& header = *reinterpret_cast<NMHDR*>(lParam);
        if (auto* wrapper = Control::FromHandle(header.hwndFrom)) {
            return wrapper->OnNotify(header);
        }
        return 0;
    }
    case WM_ERASEBKGND:
        if (background_) {
            RECT client{};
            GetClientRect(hwnd_, &client);
            FillRect(reinterpret_cast<HDC>(wParam), &client, background_.get());
            return 1;
        }
        return DefWindowProcA(hwnd_, message, wParam, lParam);
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
        if (auto* wrapper = Control::FromHandle(reinterpret_cast<HWND>(lParam))) {
            if (HBRUSH brush = wrapper->OnColor(reinterpret_cast<HDC>(wParam))) {
                return reinterpret_cast<LRESULT>(brush);
            }
        }
        return DefWindowProcA(hwnd_, message, wParam, lParam);
    case WM_DRAWITEM: {
        auto& item = *reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        if (auto* wrapper = Control::FromHandle(item.hwndItem)) {
            wrapper->OnDrawItem(item);
            return TRUE;
        }
        return FALSE;
    }
    case WM_SETCURSOR: {
        // Not while a modal window has disabled the form: no tip shows then.
        if (IsWindowEnabled(hwnd_)) {
            tips_.CreateTipWindow();
        }
        if (busy_) {
            ::SetCursor(LoadCursor(nullptr, IDC_WAIT));
            return TRUE;
        }
        // Controls pass the question to their form first.
        auto* wrapper = Control::FromHandle(reinterpret_cast<HWND>(wParam));
        if (wrapper != nullptr && wrapper->Cursor() != nullptr && LOWORD(lParam) == HTCLIENT) {
            ::SetCursor(wrapper->Cursor());
            return TRUE;
        }
        return DefWindowProcA(hwnd_, message, wParam, lParam);
    }
    case DM_GETDEFID:
        return defaultId_ != 0 ? MAKELRESULT(defaultId_, DC_HASDEFID) : 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            lastFocus_ = GetFocus();
        } else if (controlsPutOff_) {
            // The form keeps the focus until its controls are made.
            SetFocus(hwnd_);
        } else {
            HWND focus = lastFocus_ != nullptr && IsChild(hwnd_, lastFocus_)
                             ? lastFocus_
                             : GetNextDlgTabItem(hwnd_, nullptr, FALSE);
            if (focus != nullptr) {
                SetFocus(focus);
            }
        }
        return 0;
    case WM_CLOSE:
        Close();
        return 0;
    case WM_DPICHANGED: {
        // Moved to a monitor of another scale (or the user changed the scale): laid
        // out for the new DPI, in the place and size the system suggests for it.
        ApplyDpi(HIWORD(wParam));
        const auto& suggested = *reinterpret_cast<const RECT*>(lParam);
        SetWindowPos(hwnd_, nullptr, suggested.left, suggested.top,
                     suggested.right - suggested.left, suggested.bottom - suggested.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_SETTINGCHANGE:
        // The user switched keyboard cues always on or back off.
        if (wParam == SPI_SETKEYBOARDCUES) {
            RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        }
        return DefWindowProcA(hwnd_, message, wParam, lParam);
    case WM_SYSCOMMAND:
        // A form is never minimised on its own: the program goes from the screen.
        if ((wParam & 0xFFF0) == SC_MINIMIZE) {
            Application::Current().Minimise();
            return 0;
        }
        return DefWindowProcA(hwnd_, message, wParam, lParam);
    default:
        return DefWindowProcA(hwnd_, message, wParam, lParam);
    }
}

} // namespace installer::ui
