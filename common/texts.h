#pragma once

// Every text of the program, as Windows-1252 bytes. Non-ASCII letters are written
// as escapes so that the bytes do not depend on how this file is saved or compiled:
// "\xE4" is "ä", "\xF6" "ö", "\xFC" "ü", "\xDF" "ß", "\xA9" "©". A hex escape is
// greedy, so the text after one is split into its own literal ("\xFC" "ber").

#include <string>
#include <string_view>

namespace installer::texts {

// A text split after an escape stays on its line, to be read as one.
// clang-format off
// Errors raised by the operating-system layer; "%s" is the value name.
inline constexpr std::string_view kInvalidDataType = "Ung\xFC" "ltiger Datentyp f\xFC" "r '%s'";
inline constexpr std::string_view kCannotSetData = "Konnte Daten f\xFC" "r '%s' nicht setzen";
inline constexpr std::string_view kShellLinkUnavailable =
    "Das Verkn\xFC" "pfungsobjekt der Shell konnte nicht erzeugt werden";

// --- Engine --------------------------------------------------------------------

// Run mode: the first command-line argument, A to Z lowered.
inline constexpr std::string_view kUninstallArgument = "-uninstall";

// Per-user shell folders, and what is appended to each value.
inline constexpr std::string_view kShellFoldersKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
inline constexpr std::string_view kShellFolderDesktop = "Desktop";
inline constexpr std::string_view kShellFolderPrograms = "Programs";
inline constexpr std::string_view kShellFolderAppData = "AppData";
inline constexpr std::string_view kDesktopSuffix = "\\";
inline constexpr std::string_view kStartMenuSuffix = "\\Zandorik\\";
inline constexpr std::string_view kQuickLaunchSuffix =
    "\\Microsoft\\Internet Explorer\\Quick Launch\\";

// The machine-wide uninstall entry.
inline constexpr std::string_view kUninstallKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Zandorik";
inline constexpr std::string_view kEntryDisplayName = "DisplayName";
inline constexpr std::string_view kEntryUninstallString = "UninstallString";
inline constexpr std::string_view kEntryPath = "Pfad";
// What Windows' list of installed programs shows beside the name, and the buttons it
// leaves out.
inline constexpr std::string_view kEntryDisplayVersion = "DisplayVersion";
inline constexpr std::string_view kEntryInstallLocation = "InstallLocation";
inline constexpr std::string_view kEntryEstimatedSize = "EstimatedSize";
inline constexpr std::string_view kEntryInstallDate = "InstallDate";
inline constexpr std::string_view kEntryNoModify = "NoModify";
inline constexpr std::string_view kEntryNoRepair = "NoRepair";
inline constexpr std::string_view kEntryDisplayIcon = "DisplayIcon";
inline constexpr std::string_view kEntryPublisher = "Publisher";
inline constexpr std::string_view kDisplayNameValue = "Zandorik 2001";
inline constexpr std::string_view kUninstallBatchName = "Zandorik_Uninstall.bat";

// The manifest: file name, sections, keys (the copyright key is spelt as the
// manifests in the field spell it) and the defaults of the product section.
inline constexpr std::string_view kManifestName = "Install.ini";
inline constexpr std::string_view kProductSection = "Produktinformationen";
inline constexpr std::string_view kFilesSection = "Installationsdateien";
inline constexpr std::string_view kShortcutsSection = "ShortCuts";
inline constexpr std::string_view kKeyName = "Name";
inline constexpr std::string_view kKeyVersion = "Version";
inline constexpr std::string_view kKeyCopyright = "Copyrigth";
inline constexpr std::string_view kKeyPath = "Pfad";
inline constexpr std::string_view kKeyLicence = "Lizenz";
// Optional: the installed file whose icon the list of installed programs shows
// (relative to the installation folder), and the publisher it names.
inline constexpr std::string_view kKeyIcon = "Symbol";
inline constexpr std::string_view kKeyPublisher = "Hersteller";
inline constexpr std::string_view kDefaultName = "Zandorik";
inline constexpr std::string_view kDefaultVersion = "Free Version 2001";
inline constexpr std::string_view kDefaultCopyright = "Copyright \xA9 2001 Zandorik Software";
inline constexpr std::string_view kDefaultPath = "C:\\Programme\\Zandorik";
inline constexpr std::string_view kDefaultLicence = "Lizenz.txt";

// Folder tokens of the manifest, in lower case.
inline constexpr std::string_view kTokenWinDir = "{windir}";
inline constexpr std::string_view kTokenSysDir = "{winsysdir}";
inline constexpr std::string_view kTokenDesktop = "{desktop}";
inline constexpr std::string_view kTokenStartMenu = "{startmenu}";
inline constexpr std::string_view kTokenQuickLaunch = "{quicklaunch}";
inline constexpr std::string_view kTokenInstallDir = "{installdir}";
inline constexpr std::string_view kLinkExtension = ".lnk";

// Files the uninstall run never deletes by name: the package's own batch file and
// the manifest copy, which goes last.
inline constexpr std::string_view kKeptBatchName = "AUninstall.bat";

// The maker, named at the end of the uninstall farewell.
inline constexpr std::string_view kMakerMail = "info@zandorik.example";
inline constexpr std::string_view kMakerWeb = "www.zandorik.example";

// Boxes of the install and uninstall runs. Line breaks are "\n\r", as the
// program has always shown them.
inline constexpr std::string_view kOverwriteQuestion =
    "Die Datei \"%s\" existiert bereits!\n\rSoll Sie \xFC" "berschrieben werden?";
inline constexpr std::string_view kCopyFailedFrom = "Konnte \"%s\" nicht\n\r";
inline constexpr std::string_view kCopyFailedTo = "nach \"%s\" kopieren!?";
inline constexpr std::string_view kFileLink = "FileLink";
inline constexpr std::string_view kInstallFarewell =
    "Zandorik wurde vollst\xE4" "ndig auf Ihrem Rechner installiert!\n\r\n\r"
    "Ich hoffe, da\xDF Ihnen das Produkt gefallen wird. Mich w\xFC" "rde\n\r"
    "Ihre Meinung zu Zandorik sehr interessieren, da ich nat\xFC" "rlich\n\r"
    "immer bestrebt bin, meine Programme weiter zu verbessern. Danke!";
inline constexpr std::string_view kDeleteFailed = "Konnte \"%s\" nicht l\xF6" "schen!?";
inline constexpr std::string_view kFolderKept =
    "Das Verzeichnis \"%s\" wurde nicht gel\xF6" "scht,\n\r"
    "da sich noch Benutzerdaten in dem Verzeichns befinden!";
inline constexpr std::string_view kUninstallFarewell =
    "Zandorik wurde von Ihrem Computer entfernt!\n\r\n\r"
    "Ich w\xFC" "rde mich \xFC" "ber eine kleine Mail freuen, wie Ihnen\n\r"
    "Zandorik gefallen hat oder gegeteilig, warum Sie es\n\r"
    "deinstalliert haben. ";

// --- Windows and boxes ----------------------------------------------------------

// Caption of plain message boxes and of the error box.
inline constexpr std::string_view kApplicationTitle = "Zandorik Installation";
// Shown for a failure that carries no text of its own.
inline constexpr std::string_view kUnknownError = "Unbekannter Fehler";
inline constexpr std::string_view kOutOfMemory = "Nicht gen\xFC" "gend Arbeitsspeicher";
inline constexpr std::string_view kConfirmCaption = "Best\xE4" "tigen";
inline constexpr std::string_view kConfirmYes = "&Ja";
inline constexpr std::string_view kConfirmNo = "&Nein";
inline constexpr std::string_view kInputOk = "OK";
inline constexpr std::string_view kInputCancel = "Abbrechen";

// The main window. Its caption is never seen (the window has no title bar); the
// product line and the path box show their stored texts until start-up replaces
// them, and the path box's tool tip keeps its stored text.
inline constexpr std::string_view kMainFormCaption = "TavikInstallation";
inline constexpr std::string_view kStoredProductLine = "Tavik (Freeware version 2001)";
inline constexpr std::string_view kStoredPath = "C:\\Programme\\Tavik";
inline constexpr std::string_view kStartMenuOption = "Entry in the start menu";
inline constexpr std::string_view kDesktopOption = "Icon on the desktop";
inline constexpr std::string_view kQuickLaunchOption = "Icon in quick launch bar";
inline constexpr std::string_view kPathCaption = "Installation path:";
inline constexpr std::string_view kSearchButton = "Search...";
inline constexpr std::string_view kInstallButton = "&OK... install it!";
inline constexpr std::string_view kAbortButton = "&Abort";
// What a screen reader calls the path box: its label without the colon.
inline constexpr std::string_view kPathBoxName = "Installation path";
// What a screen reader's "activate" does to a check box, by its state: the words a
// check box has for it.
inline constexpr std::string_view kCheckAction = "Check";
inline constexpr std::string_view kUncheckAction = "Uncheck";

// The licence window, its result marker, and the errors of loading its text.
inline constexpr std::string_view kLicenceFormCaption = "User licence";
inline constexpr std::string_view kAgreeButton = "&Agree with licence";
inline constexpr std::string_view kDisagreeButton = "&Disagree";
inline constexpr std::string_view kMarkerAgreed = "yes";
inline constexpr std::string_view kMarkerDisagreed = "no";
inline constexpr std::string_view kCannotOpenFile = "Datei %s kann nicht ge\xF6" "ffnet werden";
inline constexpr std::string_view kMemoCapacity = "Text \xFC" "berschreitet Memo-Kapazit\xE4" "t";

// The folder chooser and its tree.
inline constexpr std::string_view kFolderFormCaption = "Please choose an installation path:";
inline constexpr std::string_view kFolderInstallButton = "&Install in the path";
inline constexpr std::string_view kFolderCreateButton = "&Create new folder";
inline constexpr std::string_view kCreateFolderCaption = "Verzeichnis erstellen";
inline constexpr std::string_view kCreateFolderPrompt = "Name:";
inline constexpr std::string_view kCreateFolderFailed = "Konnte %s nicht erstellen!";
inline constexpr std::string_view kTreeTopEntry = "Drives";
// What a screen reader calls the tree: the chooser's question.
inline constexpr std::string_view kFolderTreeName = "Please choose an installation path";
// The tree's selected path until the user or an opening changes it.
inline constexpr std::string_view kTreeInitialPath = "C:\\";

// The toolkit's own failures: the common controls, or a window ("%s" its class).
inline constexpr std::string_view kCommonControlsFailed =
    "Die Standardsteuerelemente konnten nicht geladen werden";
inline constexpr std::string_view kWindowNotCreated =
    "Ein Fenster der Klasse %s konnte nicht erzeugt werden";
// A system DLL loaded when first needed ("%s" its name), or a function of it ("%s"
// the function, then the DLL).
inline constexpr std::string_view kLibraryNotLoaded =
    "Die Systembibliothek %s konnte nicht geladen werden";
inline constexpr std::string_view kFunctionNotFound =
    "Die Funktion %s fehlt in der Systembibliothek %s";
// A sealed program: a file that is not the one it was sealed with ("%s" its path),
// a seal that cannot be read ("%s" the program's path), and a system that cannot
// compute the digests.
inline constexpr std::string_view kSealMismatch =
    "Die Datei \"%s\" ist nicht die, mit der dieses Installationsprogramm versiegelt wurde";
inline constexpr std::string_view kSealBroken =
    "Das Siegel von \"%s\" ist besch\xE4" "digt";
// A seal written by an older sealing script ("%s" the program's path).
inline constexpr std::string_view kSealOutdated =
    "Das Siegel von \"%s\" hat ein veraltetes Format: das Paket muss neu versiegelt werden";
inline constexpr std::string_view kNoDigest =
    "Die Pr\xFC" "fsummen der Dateien k\xF6" "nnen nicht berechnet werden";
// clang-format on

// Replaces the first "%s" of a template with a value.
inline std::string Format(std::string_view pattern, std::string_view value) {
    std::string text(pattern);
    if (auto at = text.find("%s"); at != std::string::npos) {
        text.replace(at, 2, value);
    }
    return text;
}

} // namespace installer::texts
