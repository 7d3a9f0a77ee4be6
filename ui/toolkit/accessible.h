#pragma once

// What assistive technology reads of a control of ours. A screen reader asks a
// window for its object with WM_GETOBJECT; a control that has something of its own
// to say answers with the system's standard object for its window, except for the
// name, role and state the control gives itself (Control::AccessibleName and the
// two adjustments), asked again each time they are read.

#include <windows.h>

namespace installer::ui {

// The answer to WM_GETOBJECT for the client object of `hwnd`, a control of ours.
// 0, for the system's own answer, when the accessibility library cannot be loaded.
LRESULT AnswerAccessibleObject(HWND hwnd, WPARAM wParam);

} // namespace installer::ui
