#pragma once

// The program's own resources, by identifier.

#include "platform/win32/unique_handle.h"

namespace installer::ui {

// A bitmap resource, converted for the screen; null when there is none. Run-length
// encoded pictures are taken too (a device-independent section would refuse them).
platform::win32::UniqueBitmap LoadBitmapResource(int id);

} // namespace installer::ui
