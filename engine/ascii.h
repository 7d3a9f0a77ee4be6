#pragma once

#include <string>
#include <string_view>

namespace installer::engine {

// Lowers the letters A to Z only. Tokens and the run-mode argument are matched this
// way; every other byte, Windows-1252 capitals such as "\xC4" included, stays.
inline std::string LowerAscii(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lowered;
}

} // namespace installer::engine
