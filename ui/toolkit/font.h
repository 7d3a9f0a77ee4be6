#pragma once

// Fonts by face, pixel height and style, owned by whoever creates them.

#include "platform/win32/unique_handle.h"
#include "ui/toolkit/dpi.h"

#include <string>
#include <string_view>

namespace installer::ui {

struct FontLook {
    std::string_view face;
    int pixels = 11; // character height at 96 DPI, as a window's font size is given
    bool bold = false;
    bool italic = false;
};

// The application's font: what controls are drawn with unless given another.
inline constexpr FontLook kDefaultFontLook{.face = "MS Sans Serif", .pixels = 11};

// The face drawn where a raster face has no glyphs of the height a scaled window
// asks for: a TrueType face of the same plain, narrow kind that every Windows from 7
// on has (and Wine's own fonts).
inline constexpr char kScaledFontSubstitute[] = "Tahoma";

// `look` at `dpi`: its height scaled like every other length. A raster face (MS Sans
// Serif, Small Fonts) has glyphs of a few heights only; asked for another, Windows
// would give a smaller size or blow the glyphs up pixel by pixel. Where the face
// cannot give the scaled height, the substitute face is taken at that height instead.
// At 96 DPI the faces are taken as they come, whatever heights they give: that is
// what the windows were laid out with.
platform::win32::UniqueFont MakeFont(const FontLook& look, int dpi = kDesignDpi);

} // namespace installer::ui
