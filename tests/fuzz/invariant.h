#pragma once

// What a fuzz target does when a rule it checks does not hold: it says which rule
// and with what text, and aborts, so that libFuzzer keeps the input that did it.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace installer::fuzz {

// Bytes outside printable ASCII as \xNN, so that Windows-1252 texts and line
// breaks are readable in the report.
inline std::string Shown(std::string_view text) {
    std::string shown;
    for (const unsigned char c : text) {
        if (c >= 0x20 && c < 0x7F) {
            shown += static_cast<char>(c);
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            shown += hex;
        }
    }
    return shown;
}

inline void Require(bool holds, std::string_view rule, std::string_view detail = {}) {
    if (!holds) {
        std::fprintf(stderr, "rule broken: %.*s\n  %s\n", static_cast<int>(rule.size()),
                     rule.data(), Shown(detail).c_str());
        std::abort();
    }
}

} // namespace installer::fuzz
