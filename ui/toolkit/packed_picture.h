#pragma once

// The main window's picture as the program stores it, and the same picture at another
// display scale. Pure: no window code, so that it is tested natively.
//
// Stored: width and height (16 bits each, little endian), the number of colours n (a
// byte, 1 to 16), n colours as blue, green, red, then a raw deflate stream of one byte
// a pixel, rows top first: the pixel's colour index, or kOutside for a pixel outside
// the window's outline. The outline is made from those pixels, so that it and the
// picture agree pixel for pixel.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace installer::ui {

inline constexpr std::uint8_t kOutside = 16;

struct Colour {
    std::uint8_t blue = 0;
    std::uint8_t green = 0;
    std::uint8_t red = 0;
};

struct IndexedPicture {
    int width = 0;
    int height = 0;
    std::vector<Colour> colours;
    std::vector<std::uint8_t> pixels; // a colour's index or kOutside, rows top first
};

// None for a stored picture that is not well formed: a stream that does not unpack to
// exactly width * height pixels, or an index beyond the colours.
std::optional<IndexedPicture> UnpackPicture(std::span<const std::uint8_t> stored);

struct ColourPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels; // 0x00RRGGBB, rows top first; black outside
    std::vector<std::uint8_t> inside;  // 1 for a pixel inside the outline
};

// `stored`, drawn for `storedDpi`, shown at `dpi` in a picture of width x height.
// Smaller: window pixel x covers [x * storedDpi, (x + 1) * storedDpi) and stored pixel s
// covers [s * dpi, (s + 1) * dpi) (alike for y); a pixel is inside when at least half of
// its area is inside stored pixels, and its colour is their mean weighted by the area,
// rounded to the nearest. Larger: each pixel is the stored pixel at
// (x * storedDpi / dpi, y * storedDpi / dpi), rounded down.
ColourPicture PictureAt(const IndexedPicture& stored, int storedDpi, int dpi, int width,
                        int height);

struct Rectangle {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// The pixels `inside` marks (one byte a pixel, rows top first), as rectangles in the
// banded form a window region keeps: each band a run of rows with the same spans, bands
// top to bottom, spans left to right; rows alike are one band.
std::vector<Rectangle> BandedRectangles(std::span<const std::uint8_t> inside, int width,
                                        int height);

} // namespace installer::ui
