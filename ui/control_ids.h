#pragma once

// Control identifiers of the program's windows and boxes. They never change, so that
// tests can find a control the way the program itself addresses it.

namespace installer::ui::ids {

// Boxes. Their buttons use the system's identifiers (IDOK 1, IDCANCEL 2, IDYES 6,
// IDNO 7); the text has the identifier a system message box gives its text.
inline constexpr int kBoxText = 0xFFFF;
inline constexpr int kBoxIcon = 20;
inline constexpr int kInputPrompt = 21;
inline constexpr int kInputEdit = 22;

// The folder chooser.
inline constexpr int kFolderTree = 101;
inline constexpr int kFolderInstall = 102;
inline constexpr int kFolderCreate = 103;

} // namespace installer::ui::ids
