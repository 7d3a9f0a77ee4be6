#include "ui/toolkit/glyph_button.h"
#include "ui/toolkit/application.h"
#include "ui/toolkit/dpi.h"
#include "ui/toolkit/gdi.h"
#include "ui/toolkit/resources.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string>

namespace installer::ui {

namespace {

constexpr int kGlyphSpacing = 4;

// The DPIs the glyphs are drawn for (100 % to 200 % in steps of 25 %), each a bitmap
// of its own: the glyph's id plus kGlyphScaleStep for each step up.
constexpr int kGlyphDpis[] = {96, 120, 144, 168, 192};
constexpr int kGlyphScaleStep = 10;

// The glyph drawn for the DPI nearest to `dpi`: its pixels are never enlarged.
int GlyphIdFor(int glyphId, int dpi) {
    int best = 0;
    for (int i = 1; i < static_cast<int>(std::size(kGlyphDpis)); ++i) {
        if (std::abs(kGlyphDpis[i] - dpi) < std::abs(kGlyphDpis[best] - dpi)) {
            best = i;
        }
    }
    return glyphId + best * kGlyphScaleStep;
}

// Copies the `width` x `height` area at (`fromX`, 0) of `source` to (`x`, `y`) of
// `target`, leaving out the pixels of the colour `transparent`. Drawn with gdi32's
// BitBlt alone (XOR, AND with a mask, XOR): TransparentBlt would bring msimg32, which
// is no known DLL and would be looked for beside the program (under Wine even gdi32's
// GdiTransparentBlt loads it).
void DrawTransparent(HDC target, int x, int y, int width, int height, HDC source, int fromX,
                     COLORREF transparent) {
    const platform::win32::UniqueMemoryDc maskDc(CreateCompatibleDC(target));
    const platform::win32::UniqueBitmap mask(CreateBitmap(width, height, 1, 1, nullptr));
    const Selection maskSelection(maskDc.get(), mask.get());
    // Colour to monochrome: the pixels of the source's background colour become 1.
    const COLORREF sourceBack = SetBkColor(source, transparent);
    BitBlt(maskDc.get(), 0, 0, width, height, source, fromX, 0, SRCCOPY);
    SetBkColor(source, sourceBack);
    // Monochrome to colour: 1 becomes white (keeps the target), 0 black (clears it).
    const COLORREF back = SetBkColor(target, RGB(255, 255, 255));
    const COLORREF text = SetTextColor(target, RGB(0, 0, 0));
    BitBlt(target, x, y, width, height, source, fromX, 0, SRCINVERT);
    BitBlt(target, x, y, width, height, maskDc.get(), 0, 0, SRCAND);
    BitBlt(target, x, y, width, height, source, fromX, 0, SRCINVERT);
    SetBkColor(target, back);
    SetTextColor(target, text);
}

} // namespace

void GlyphButton::Create(const ControlArgs& args, int glyphId, int glyphCount) {
    glyphId_ = glyphId;
    glyphCount_ = std::max(1, glyphCount);
    // BS_NOTIFY: a scrolling area it lies on learns when it gets the focus.
    CreateWindowed("BUTTON", WS_TABSTOP | BS_OWNERDRAW | BS_NOTIFY, 0, args);
    glyph_ = LoadPackedPicture(GlyphIdFor(glyphId_, Dpi()));
    Subclass();
}

void GlyphButton::Rescale(int dpi) {
    Control::Rescale(dpi);
    glyph_ = LoadPackedPicture(GlyphIdFor(glyphId_, dpi));
}

bool GlyphButton::OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
    case WM_GETDLGCODE:
        // An owner-drawn button is no push button to the dialog keys; this one is.
        result = DLGC_BUTTON | (default_ ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
        return true;
    case BM_SETSTYLE:
        // The dialog keys move the default frame by setting the push-button styles,
        // which would replace the owner-drawn style: keep only the state.
        default_ = (wParam & BS_DEFPUSHBUTTON) != 0;
        if (lParam != 0) {
            InvalidateRect(Handle(), nullptr, FALSE);
        }
        result = 0;
        return true;
    default:
        return Control::OnWindowMessage(message, wParam, lParam, result);
    }
}

void GlyphButton::OnCommand(int code) {
    if ((code == BN_CLICKED || code == BN_DOUBLECLICKED) && onClicked) {
        onClicked();
    }
}

void GlyphButton::OnDrawItem(const DRAWITEMSTRUCT& item) {
    HDC dc = item.hDC;
    RECT frame = item.rcItem;
    const bool pushed = (item.itemState & ODS_SELECTED) != 0;
    const bool disabled = (item.itemState & ODS_DISABLED) != 0;
    const bool focused = (item.itemState & ODS_FOCUS) != 0;
    // The dotted frame only while the application shows keyboard cues (the system's
    // ODS_NOFOCUSRECT is never set under Wine); the black frame of the button Enter
    // presses always.
    const bool focusFrame = focused && Application::Current().ShowsKeyboardCues();
    const int dpi = Dpi();
    const int pixel = Scaled(1, dpi); // the frame's width and a pressed button's shift

    if (default_ || focused) {
        for (int i = 0; i < pixel; ++i) {
            FrameRect(dc, &frame, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
            InflateRect(&frame, -1, -1);
        }
    }
    DrawFrameControl(dc, &frame, DFC_BUTTON, DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED : 0));

    // Glyph and text side by side, centred together; pressed, both move by a pixel.
    const std::string text = Text();
    const Selection font(dc, reinterpret_cast<HFONT>(SendMessageA(Handle(), WM_GETFONT, 0, 0)));
    RECT textSize{0, 0, 0, 0};
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &textSize,
              DT_CALCRECT | DT_SINGLELINE);
    BITMAP bitmap{};
    if (glyph_) {
        GetObjectA(glyph_.get(), sizeof(bitmap), &bitmap);
    }
    const int glyphWidth = glyph_ ? bitmap.bmWidth / glyphCount_ : 0;
    const int glyphHeight = glyph_ ? bitmap.bmHeight : 0;
    const int gap = glyph_ && !text.empty() ? Scaled(kGlyphSpacing, dpi) : 0;
    const int shift = pushed ? pixel : 0;
    int left =
        (item.rcItem.left + item.rcItem.right - glyphWidth - gap - textSize.right) / 2 + shift;
    const int middle = (item.rcItem.top + item.rcItem.bottom) / 2 + shift;

    if (glyph_) {
        const platform::win32::UniqueMemoryDc memory(CreateCompatibleDC(dc));
        const Selection picture(memory.get(), glyph_.get());
        const int index = disabled && glyphCount_ > 1 ? 1 : 0;
        const COLORREF transparent = GetPixel(memory.get(), 0, glyphHeight - 1);
        DrawTransparent(dc, left, middle - glyphHeight / 2, glyphWidth, glyphHeight, memory.get(),
                        index * glyphWidth, transparent);
        left += glyphWidth + gap;
    }

    RECT textRect{left, middle - textSize.bottom / 2, left + textSize.right,
                  middle - textSize.bottom / 2 + textSize.bottom};
    SetBkMode(dc, TRANSPARENT);
    UINT format = DT_SINGLELINE | ((item.itemState & ODS_NOACCEL) != 0 ? DT_HIDEPREFIX : 0);
    if (disabled) {
        // Engraved, as the system draws the text of a disabled button.
        OffsetRect(&textRect, pixel, pixel);
        SetTextColor(dc, GetSysColor(COLOR_3DHILIGHT));
        DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &textRect, format);
        OffsetRect(&textRect, -pixel, -pixel);
        SetTextColor(dc, GetSysColor(COLOR_3DSHADOW));
    } else {
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    }
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &textRect, format);

    if (focusFrame) {
        RECT focus = frame;
        InflateRect(&focus, -Scaled(3, dpi), -Scaled(3, dpi));
        DrawFocusRect(dc, &focus);
    }
}

} // namespace installer::ui
