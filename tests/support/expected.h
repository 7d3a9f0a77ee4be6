#pragma once

// The box texts the runs must show and the registry keys they use, spelt out here
// byte for byte and apart from the program's own texts, so that a wrong byte there
// fails the tests. Line breaks are "\n\r"; "\xE4" is "ä", "\xF6" "ö", "\xFC" "ü",
// "\xDF" "ß".

#include <string>
#include <string_view>

namespace installer::testing::expected {

inline constexpr std::string_view kShellFolders =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
inline constexpr std::string_view kEntryKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Zandorik";

inline constexpr const char* kInstallFarewell =
    "Zandorik wurde vollst\xE4"
    "ndig auf Ihrem Rechner installiert!\n\r\n\r"
    "Ich hoffe, da\xDF Ihnen das Produkt gefallen wird. Mich w\xFC"
    "rde\n\r"
    "Ihre Meinung zu Zandorik sehr interessieren, da ich nat\xFC"
    "rlich\n\r"
    "immer bestrebt bin, meine Programme weiter zu verbessern. Danke!";

inline constexpr const char* kUninstallFarewell =
    "Zandorik wurde von Ihrem Computer entfernt!\n\r\n\r"
    "Ich w\xFC"
    "rde mich \xFC"
    "ber eine kleine Mail freuen, wie Ihnen\n\r"
    "Zandorik gefallen hat oder gegeteilig, warum Sie es\n\r"
    "deinstalliert haben. info@zandorik.example - www.zandorik.example";

inline constexpr const char* kShellLinkUnavailable =
    "Das Verkn\xFC"
    "pfungsobjekt der Shell konnte nicht erzeugt werden";

inline std::string OverwriteQuestion(const std::string& target) {
    return "Die Datei \"" + target +
           "\" existiert bereits!\n\rSoll Sie \xFC"
           "berschrieben werden?";
}

inline std::string CopyFailed(const std::string& source, const std::string& target) {
    return "Konnte \"" + source + "\" nicht\n\rnach \"" + target + "\" kopieren!?";
}

inline std::string NotDeleted(const std::string& path) {
    return "Konnte \"" + path +
           "\" nicht l\xF6"
           "schen!?";
}

inline std::string FolderKept(const std::string& folder) {
    return "Das Verzeichnis \"" + folder +
           "\" wurde nicht gel\xF6"
           "scht,\n\r"
           "da sich noch Benutzerdaten in dem Verzeichns befinden!";
}

inline std::string SealMismatch(const std::string& path) {
    return "Die Datei \"" + path +
           "\" ist nicht die, mit der dieses Installationsprogramm versiegelt wurde";
}

inline std::string SealBroken(const std::string& program) {
    return "Das Siegel von \"" + program +
           "\" ist besch\xE4"
           "digt";
}

inline std::string SealOutdated(const std::string& program) {
    return "Das Siegel von \"" + program +
           "\" hat ein veraltetes Format: das Paket muss neu versiegelt werden";
}

} // namespace installer::testing::expected
