#pragma once

// Control identifiers of the toolkit's boxes. They never change, so that tests can
// find a control the way the toolkit itself addresses it. The buttons use the
// system's identifiers (IDOK 1, IDCANCEL 2, IDYES 6, IDNO 7); the text has the
// identifier a system message box gives its text.

namespace installer::ui::ids {

inline constexpr int kBoxText = 0xFFFF;
inline constexpr int kBoxIcon = 20;
inline constexpr int kInputPrompt = 21;
inline constexpr int kInputEdit = 22;

} // namespace installer::ui::ids
