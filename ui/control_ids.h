#pragma once

// Control identifiers of the program's windows. They never change, so that tests
// can find a control the way the program itself addresses it.

namespace installer::ui::ids {

// The folder chooser.
inline constexpr int kFolderTree = 101;
inline constexpr int kFolderInstall = 102;
inline constexpr int kFolderCreate = 103;

// The main window, in keyboard order first, then the labels and pictures.
inline constexpr int kStartMenuBox = 201;
inline constexpr int kDesktopBox = 202;
inline constexpr int kQuickLaunchBox = 203;
inline constexpr int kPathEdit = 204;
inline constexpr int kSearchButton = 205;
inline constexpr int kInstallButton = 206;
inline constexpr int kAbortButton = 207;
inline constexpr int kProductLine = 210;
inline constexpr int kCopyrightLine = 211;
inline constexpr int kStartMenuLabel = 212;
inline constexpr int kDesktopLabel = 213;
inline constexpr int kQuickLaunchLabel = 214;
inline constexpr int kPathLabel = 215;
inline constexpr int kImage = 216;
inline constexpr int kBackground = 217;

// The licence window.
inline constexpr int kLicenceText = 301;
inline constexpr int kLicenceAgree = 302;
inline constexpr int kLicenceDisagree = 303;
inline constexpr int kLicenceMarker = 304;

} // namespace installer::ui::ids
