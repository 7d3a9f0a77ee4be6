#include "tests/e2e/driver/driver.h"

namespace installer::e2e {

namespace {

void Send(DWORD flags, POINT at = {}) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    if ((flags & MOUSEEVENTF_MOVE) != 0) {
        // Absolute places are given in 0..65535 across the screen.
        input.mi.dwFlags |= MOUSEEVENTF_ABSOLUTE;
        input.mi.dx = MulDiv(at.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
        input.mi.dy = MulDiv(at.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
    }
    if (SendInput(1, &input, sizeof(input)) != 1) {
        throw DriverError("the mouse input was refused");
    }
    // Give the program the time a hand would.
    Pause(30ms);
}

// Moves the cursor to `screen` and waits until it stays there. A program that was
// busy while a window under the resting cursor appeared or went reads the display's
// report of that change only when it next waits for messages, and puts the cursor
// back where it rested: a button pressed before then acts at the old place (on the
// main window's picture it drags the window). So the program under the point is
// made to answer twice, with a wait between, before the cursor is trusted.
void MoveCursorUntilItStays(POINT screen) {
    WaitUntil(
        [&] {
            MoveMouse(screen);
            for (int round = 0; round < 2; ++round) {
                DWORD_PTR ignored = 0;
                SendMessageTimeoutA(WindowFromPoint(screen), WM_NULL, 0, 0, SMTO_NORMAL,
                                    StretchedMs(kTimeout), &ignored);
                Pause(30ms);
            }
            POINT cursor{};
            GetCursorPos(&cursor);
            return cursor.x == screen.x && cursor.y == screen.y;
        },
        "the cursor to stay at (" + std::to_string(screen.x) + "," + std::to_string(screen.y) +
            ")");
}

} // namespace

POINT OnScreen(HWND window, POINT client) {
    ClientToScreen(window, &client);
    return client;
}

void MoveMouse(POINT screen) {
    Send(MOUSEEVENTF_MOVE, screen);
}

void ClickAt(POINT screen, bool right) {
    MoveCursorUntilItStays(screen);
    Send(right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN);
    Send(right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP);
}

void Drag(POINT from, POINT to, bool right) {
    MoveCursorUntilItStays(from);
    Send(right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN);
    // In steps, as a hand moves.
    constexpr int kSteps = 5;
    for (int step = 1; step <= kSteps; ++step) {
        MoveMouse(POINT{from.x + (to.x - from.x) * step / kSteps,
                        from.y + (to.y - from.y) * step / kSteps});
    }
    Send(right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP);
}

bool IsChecked(HWND box) {
    DWORD_PTR state = 0;
    if (!SendMessageTimeoutA(box, BM_GETCHECK, 0, 0, SMTO_NORMAL, StretchedMs(kTimeout), &state)) {
        throw DriverError("the check box does not answer");
    }
    return state == BST_CHECKED;
}

namespace {

std::string Describe(HWND window) {
    if (window == nullptr) {
        return "none";
    }
    RECT place{};
    GetWindowRect(window, &place);
    return ClassOf(window) + " " + std::to_string(GetDlgCtrlID(window)) + " at (" +
           std::to_string(place.left) + "," + std::to_string(place.top) + ")-(" +
           std::to_string(place.right) + "," + std::to_string(place.bottom) + ")" +
           (IsWindowEnabled(window) ? "" : " disabled");
}

} // namespace

std::string UnderPoint(POINT screen) {
    const HWND under = WindowFromPoint(screen);
    std::string seen = "at (" + std::to_string(screen.x) + "," + std::to_string(screen.y) +
                       "): " + Describe(under) + " in " + Describe(GetAncestor(under, GA_ROOT));
    GUITHREADINFO thread{};
    thread.cbSize = sizeof(thread);
    if (under != nullptr && GetGUIThreadInfo(GetWindowThreadProcessId(under, nullptr), &thread)) {
        seen += "; its thread: active " + Describe(thread.hwndActive) + ", focus " +
                Describe(thread.hwndFocus) + ", capture " + Describe(thread.hwndCapture) +
                ((thread.flags & GUI_INMOVESIZE) != 0 ? ", moving or sizing" : "") +
                ((thread.flags & GUI_INMENUMODE) != 0 ? ", in a menu" : "");
    }
    POINT cursor{};
    GetCursorPos(&cursor);
    seen += "; foreground " + Describe(GetForegroundWindow()) + "; cursor at (" +
            std::to_string(cursor.x) + "," + std::to_string(cursor.y) + ")";
    return seen;
}

} // namespace installer::e2e
