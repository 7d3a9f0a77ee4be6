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

// --- Windows and boxes ----------------------------------------------------------

// Caption of plain message boxes and of the error box.
inline constexpr std::string_view kApplicationTitle = "Zandorik Installation";
inline constexpr std::string_view kConfirmCaption = "Best\xE4" "tigen";
inline constexpr std::string_view kConfirmYes = "&Ja";
inline constexpr std::string_view kConfirmNo = "&Nein";
inline constexpr std::string_view kInputOk = "OK";
inline constexpr std::string_view kInputCancel = "Abbrechen";

// The folder chooser and its tree.
inline constexpr std::string_view kFolderFormCaption = "Please choose an installation path:";
inline constexpr std::string_view kFolderInstallButton = "&Install in the path";
inline constexpr std::string_view kFolderCreateButton = "&Create new folder";
inline constexpr std::string_view kCreateFolderCaption = "Verzeichnis erstellen";
inline constexpr std::string_view kCreateFolderPrompt = "Name:";
inline constexpr std::string_view kCreateFolderFailed = "Konnte %s nicht erstellen!";
inline constexpr std::string_view kTreeTopEntry = "Drives";
// The tree's selected path until the user or an opening changes it.
inline constexpr std::string_view kTreeInitialPath = "C:\\";

// Replaces the first "%s" of a template with a value.
inline std::string Format(std::string_view pattern, std::string_view value) {
    std::string text(pattern);
    if (auto at = text.find("%s"); at != std::string::npos) {
        text.replace(at, 2, value);
    }
    return text;
}

} // namespace installer::texts
