#include "ui/toolkit/font.h"

#include "ui/toolkit/gdi.h"

namespace installer::ui {

namespace {

platform::win32::UniqueFont CreateFace(const char* face, int pixels, const FontLook& look) {
    return platform::win32::UniqueFont(
        CreateFontA(-pixels, 0, 0, 0, look.bold ? FW_BOLD : FW_NORMAL, look.italic, FALSE, FALSE,
                    ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                    DEFAULT_PITCH | FF_DONTCARE, face));
}

// Whether the font was drawn from a raster face that lacks `pixels`: its character
// height (cell height less internal leading) is another. An outline face has them all.
bool RasterWithout(HFONT font, int pixels) {
    const WindowDc screen(nullptr);
    const Selection selected(screen.get(), font);
    TEXTMETRICA metrics{};
    if (GetTextMetricsA(screen.get(), &metrics) == 0) {
        return false;
    }
    const bool raster = (metrics.tmPitchAndFamily & (TMPF_VECTOR | TMPF_TRUETYPE)) == 0;
    return raster && metrics.tmHeight - metrics.tmInternalLeading != pixels;
}

} // namespace

platform::win32::UniqueFont MakeFont(const FontLook& look, int dpi) {
    const std::string face(look.face);
    const int pixels = Scaled(look.pixels, dpi);
    auto font = CreateFace(face.c_str(), pixels, look);
    if (dpi != kDesignDpi && font && RasterWithout(font.get(), pixels)) {
        if (auto substitute = CreateFace(kScaledFontSubstitute, pixels, look)) {
            return substitute;
        }
    }
    return font;
}

} // namespace installer::ui
