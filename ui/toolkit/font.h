#pragma once

// Fonts by face, pixel height and style, owned by whoever creates them.

#include "platform/win32/unique_handle.h"

#include <string>
#include <string_view>

namespace installer::ui {

struct FontLook {
    std::string_view face;
    int pixels = 11; // character height, as a window's font size is given
    bool bold = false;
    bool italic = false;
};

inline platform::win32::UniqueFont MakeFont(const FontLook& look) {
    const std::string face(look.face);
    return platform::win32::UniqueFont(
        CreateFontA(-look.pixels, 0, 0, 0, look.bold ? FW_BOLD : FW_NORMAL, look.italic, FALSE,
                    FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                    DEFAULT_PITCH | FF_DONTCARE, face.c_str()));
}

} // namespace installer::ui
