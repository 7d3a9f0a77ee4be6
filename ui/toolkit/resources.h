#pragma once

// The program's own resources, by identifier.

#include "platform/win32/unique_handle.h"
#include "ui/toolkit/packed_picture.h"

#include <cstdint>
#include <span>

namespace installer::ui {

// A raw data resource's bytes, kept by the system as long as the program runs; empty
// when there is none.
std::span<const std::uint8_t> RawResource(int id);

// A device-independent section of width x height pixels, 32 bits a pixel, rows top
// first; null when it cannot be made.
platform::win32::UniqueBitmap ColourSection(int width, int height, void** pixels);

// A picture as drawn, in its own colours, 4 bits a pixel, its pixels outside the outline
// black: a large picture then takes an eighth of the memory it takes at the screen's
// depth (and so does a brush made from it). Rows bottom first, as the system keeps a
// picture loaded from a bitmap resource. Null when it cannot be made.
platform::win32::UniqueBitmap PaletteBitmap(const IndexedPicture& picture);

// The picture stored as the raw data resource `id` (see packed_picture.h) as a
// PaletteBitmap; null when there is none or it is not well formed.
platform::win32::UniqueBitmap LoadPackedPicture(int id);

} // namespace installer::ui
