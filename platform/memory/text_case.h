#pragma once

// Case folding for Windows-1252 text, as Windows compares file names and registry
// names: ASCII letters and the accented letters of the code
// page ("\xE4" and "\xC4" are one letter) match without regard to case.

#include <array>
#include <string>
#include <string_view>

namespace installer::platform::memory {

constexpr unsigned char FoldedLetter(unsigned char u) {
    if (u >= 'a' && u <= 'z') {
        return static_cast<unsigned char>(u - 0x20);
    }
    // Accented small letters, except the division sign.
    if (u >= 0xE0 && u <= 0xFE && u != 0xF7) {
        return static_cast<unsigned char>(u - 0x20);
    }
    switch (u) {
    case 0x9A: // s caron
    case 0x9C: // oe
    case 0x9E: // z caron
        return static_cast<unsigned char>(u - 0x10);
    case 0xFF: // y diaeresis
        return 0x9F;
    default:
        return u;
    }
}

// Every path and name the model looks up is folded letter by letter: a table
// keeps that to one load per letter.
inline constexpr auto kFoldedLetters = [] {
    std::array<unsigned char, 256> table{};
    for (unsigned u = 0; u < table.size(); ++u) {
        table[u] = FoldedLetter(static_cast<unsigned char>(u));
    }
    return table;
}();

inline char FoldCase(char c) {
    return static_cast<char>(kFoldedLetters[static_cast<unsigned char>(c)]);
}

inline std::string FoldCase(std::string_view text) {
    std::string folded(text);
    for (char& c : folded) {
        c = FoldCase(c);
    }
    return folded;
}

inline bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldCase(a[i]) != FoldCase(b[i])) {
            return false;
        }
    }
    return true;
}

// Orders names as their folded forms order, without making those forms: maps keyed
// by folded names find a name in any case, and a look-up allocates nothing.
struct FoldedLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const {
        const std::size_t common = a.size() < b.size() ? a.size() : b.size();
        for (std::size_t i = 0; i < common; ++i) {
            const auto x = kFoldedLetters[static_cast<unsigned char>(a[i])];
            const auto y = kFoldedLetters[static_cast<unsigned char>(b[i])];
            if (x != y) {
                return x < y;
            }
        }
        return a.size() < b.size();
    }
};

// Profile (.ini) sections and keys fold ASCII letters only: "\xE4" and "\xC4" differ.
inline bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        if (x != y && (x >= 0x80 || y >= 0x80 || FoldCase(a[i]) != FoldCase(b[i]))) {
            return false;
        }
    }
    return true;
}

} // namespace installer::platform::memory
