#pragma once

// The program's own resources, by identifier.

#include "platform/win32/unique_handle.h"

namespace installer::ui {

// A bitmap resource, converted for the screen; null when there is none. Run-length
// encoded pictures are taken too (a device-independent section would refuse them).
platform::win32::UniqueBitmap LoadBitmapResource(int id);

// A bitmap resource of up to 256 colours, kept in its own colour depth: a large
// 16-colour picture then takes an eighth of the memory it takes converted for the
// screen (and so does a brush made from it). Run-length encoded pictures are
// unpacked into it. Null when there is none.
platform::win32::UniqueBitmap LoadPaletteBitmapResource(int id);

} // namespace installer::ui
