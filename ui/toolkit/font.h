#pragma once

// Fonts by face, pixel height and style, owned by whoever creates them.

#include "platform/win32/unique_handle.h"

#include <string>
#include <string_view>

namespace installer::ui {

struct FontSpec {
    std::string_view face;
    int pixels = 11; // character height, as a window's font size is given
    bool bold = false;
    bool italic = false;
};

inline platform::win32::UniqueFont MakeFont(const FontSpec& spec) {
    const std::string face(spec.face);
    return platform::win32::UniqueFont(
        CreateFontA(-spec.pixels, 0, 0, 0, spec.bold ? FW_BOLD : FW_NORMAL, spec.italic, FALSE,
                    FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                    DEFAULT_PITCH | FF_DONTCARE, face.c_str()));
}

} // namespace installer::ui
