#pragma once

// Every text of the program, as Windows-1252 bytes. Non-ASCII letters are written
// as escapes so that the bytes do not depend on how this file is saved or compiled:
// "\xE4" is "ä", "\xF6" "ö", "\xFC" "ü", "\xDF" "ß", "\xA9" "©". A hex escape is
// greedy, so the text after one is split into its own literal ("\xFC" "ber").

#include <string>
#include <string_view>

namespace installer::texts {

// Errors raised by the operating-system layer; "%s" is the value name.
inline constexpr std::string_view kInvalidDataType = "Ung\xFC" "ltiger Datentyp f\xFC" "r '%s'";
inline constexpr std::string_view kCannotSetData = "Konnte Daten f\xFC" "r '%s' nicht setzen";
inline constexpr std::string_view kShellLinkUnavailable =
    "Das Verkn\xFC" "pfungsobjekt der Shell konnte nicht erzeugt werden";

// Replaces the first "%s" of a template with a value.
inline std::string Format(std::string_view pattern, std::string_view value) {
    std::string text(pattern);
    if (auto at = text.find("%s"); at != std::string::npos) {
        text.replace(at, 2, value);
    }
    return text;
}

} // namespace installer::texts
