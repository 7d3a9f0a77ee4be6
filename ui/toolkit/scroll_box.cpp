#include "ui/toolkit/scroll_box.h"

#include "ui/toolkit/application.h"
#include "ui/toolkit/dpi.h"
#include "ui/toolkit/guard.h"

#include <algorithm>

namespace installer::ui {

namespace {

constexpr char kScrollBoxClass[] = "ZandorikScrollBox";
constexpr int kLine = 8; // pixels per arrow click

} // namespace

void ScrollBox::Create(const ControlArgs& args, SIZE range, COLORREF background) {
    designRange_ = range;
    background_.reset(CreateSolidBrush(background));
    RegisterControlClass(kScrollBoxClass, &ScrollBox::BoxProc);
    // Its children take part in the form's keyboard navigation.
    CreateWindowed(kScrollBoxClass, WS_HSCROLL | WS_VSCROLL | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT,
                   args);
    const int dpi = Dpi();
    range_ = SIZE{Scaled(range.cx, dpi), Scaled(range.cy, dpi)};
    UpdateBars();
}

void ScrollBox::Rescale(int dpi) {
    // Back to the surface's origin first: the children are placed on it, not on the
    // part in view.
    ScrollTo(POINT{0, 0});
    range_ = SIZE{Scaled(designRange_.cx, dpi), Scaled(designRange_.cy, dpi)};
    for (HWND child = GetWindow(Handle(), GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        if (Control* control = FromHandle(child)) {
            control->Rescale(dpi);
        }
    }
    UpdateBars();
}

LRESULT CALLBACK ScrollBox::BoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* box = static_cast<ScrollBox*>(FromHandleUnchecked(hwnd));
    if (box == nullptr) {
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    return Guarded(LRESULT{0}, [&] { return box->HandleMessage(message, wParam, lParam); });
}

LRESULT ScrollBox::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    const HWND box = Handle();
    switch (message) {
    case WM_COMMAND: {
        const auto child = reinterpret_cast<HWND>(lParam);
        const int code = HIWORD(wParam);
        if (child != nullptr && GetParent(child) == box &&
            (code == EN_SETFOCUS || code == BN_SETFOCUS)) {
            ScrollInView(child);
        }
        return SendMessageA(GetParent(box), message, wParam, lParam);
    }
    case WM_NOTIFY:
    case WM_DRAWITEM:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
        return SendMessageA(GetParent(box), message, wParam, lParam);
    case WM_ERASEBKGND: {
        RECT client{};
        GetClientRect(box, &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, background_.get());
        return 1;
    }
    case WM_SIZE:
        UpdateBars();
        return 0;
    case WM_VSCROLL:
        Scroll(SB_VERT, LOWORD(wParam));
        return 0;
    case WM_HSCROLL:
        Scroll(SB_HORZ, LOWORD(wParam));
        return 0;
    case WM_MOUSEWHEEL:
        for (int i = 0; i < 3; ++i) {
            Scroll(SB_VERT, GET_WHEEL_DELTA_WPARAM(wParam) > 0 ? SB_LINEUP : SB_LINEDOWN);
        }
        return 0;
    default:
        return DefWindowProcA(box, message, wParam, lParam);
    }
}

void ScrollBox::UpdateBars() {
    RECT client{};
    GetClientRect(Handle(), &client);
    // The bars take room from the client area: recompute until the page is right.
    for (const int bar : {SB_HORZ, SB_VERT}) {
        SCROLLINFO info{};
        info.cbSize = sizeof(info);
        info.fMask = SIF_RANGE | SIF_PAGE;
        info.nMin = 0;
        info.nMax = (bar == SB_HORZ ? range_.cx : range_.cy) - 1;
        info.nPage = static_cast<UINT>(bar == SB_HORZ ? client.right : client.bottom);
        // Not drawn here: the box is either new or has just changed its size, and the
        // system draws its whole frame, bars included, after either. Under Wine each
        // themed bar drawn costs milliseconds.
        SetScrollInfo(Handle(), bar, &info, FALSE);
    }
    // The visible part may have grown beyond the range's end.
    GetClientRect(Handle(), &client);
    ScrollTo(POINT{std::min<LONG>(position_.x, std::max<LONG>(0, range_.cx - client.right)),
                   std::min<LONG>(position_.y, std::max<LONG>(0, range_.cy - client.bottom))});
}

void ScrollBox::Scroll(int bar, int code) {
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_ALL;
    GetScrollInfo(Handle(), bar, &info);
    int position = info.nPos;
    const int page = static_cast<int>(info.nPage);
    switch (code) {
    case SB_LINEUP:
        position -= Scaled(kLine, Dpi());
        break;
    case SB_LINEDOWN:
        position += Scaled(kLine, Dpi());
        break;
    case SB_PAGEUP:
        position -= page;
        break;
    case SB_PAGEDOWN:
        position += page;
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        position = info.nTrackPos;
        break;
    case SB_TOP:
        position = 0;
        break;
    case SB_BOTTOM:
        position = info.nMax;
        break;
    default:
        return;
    }
    position = std::clamp(position, 0, std::max(0, info.nMax + 1 - page));
    if (bar == SB_HORZ) {
        ScrollTo(POINT{position, position_.y});
    } else {
        ScrollTo(POINT{position_.x, position});
    }
}

void ScrollBox::ScrollInView(HWND child) {
    RECT client{};
    GetClientRect(Handle(), &client);
    RECT place{};
    GetWindowRect(child, &place);
    MapWindowPoints(nullptr, Handle(), reinterpret_cast<POINT*>(&place), 2);
    // On the surface: where the child lies, and which part of it is visible now.
    OffsetRect(&place, position_.x, position_.y);
    const auto inView = [](LONG position, LONG visible, LONG first, LONG last, LONG range) {
        if (last - first > visible) {
            // Larger than the view: its start in view, or the view wholly on it, is
            // enough; a move would only take away what the user was looking at.
            const bool startShown = first >= position && first < position + visible;
            const bool viewOnIt = first <= position && last >= position + visible;
            if (!startShown && !viewOnIt) {
                position = first;
            }
        } else {
            if (last > position + visible) {
                position = last - visible;
            }
            if (first < position) {
                position = first;
            }
        }
        return std::clamp<LONG>(position, 0, std::max<LONG>(0, range - visible));
    };
    ScrollTo(POINT{inView(position_.x, client.right, place.left, place.right, range_.cx),
                   inView(position_.y, client.bottom, place.top, place.bottom, range_.cy)});
}

void ScrollBox::ScrollTo(POINT position) {
    const int dx = position_.x - position.x;
    const int dy = position_.y - position.y;
    position_ = position;
    // A bar set to where it already is would still be drawn again.
    if (GetScrollPos(Handle(), SB_HORZ) != position.x) {
        SetScrollPos(Handle(), SB_HORZ, position.x, TRUE);
    }
    if (GetScrollPos(Handle(), SB_VERT) != position.y) {
        SetScrollPos(Handle(), SB_VERT, position.y, TRUE);
    }
    if (dx != 0 || dy != 0) {
        ScrollWindowEx(Handle(), dx, dy, nullptr, nullptr, nullptr, nullptr,
                       SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
    }
}

} // namespace installer::ui
