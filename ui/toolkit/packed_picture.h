#pragma once

// The main window's picture as the program stores it, and the same picture at another
// display scale. Pure: no window code, so that it is tested natively.
//
// Stored: width and height (16 bits each, little endian), the number of colours n (a
// byte, 1 to 16), n colours as blue, green, red, then a raw deflate stream of one byte
// a pixel, rows top first: the pixel's colour index, or kOutside for a pixel outside
// the window's outline. The outline is made from those pixels, so that it and the
// picture agree pixel for pixel.

#include <array>
#include <cstddef>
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
    int colourCount = 0;
    std::array<Colour, kOutside> colours{};
    std::vector<std::uint8_t> pixels; // a colour's index or kOutside, rows top first
};

// None for a stored picture that is not well formed: a stream that does not unpack to
// exactly width * height pixels, or an index beyond the colours.
std::optional<IndexedPicture> UnpackPicture(std::span<const std::uint8_t> stored);

// `stored`, drawn for `storedDpi`, drawn at `dpi` into width x height pixels (0x00RRGGBB,
// rows top first, black outside the outline) and `inside` (1 for a pixel inside the
// outline, else 0), each of width * height. Window pixel x covers
// [x * storedDpi, (x + 1) * storedDpi) and stored pixel s covers [s * dpi, (s + 1) * dpi)
// (alike for y): a pixel is inside when at least half of its area is inside stored
// pixels, and its colour is their mean weighted by the area, rounded to the nearest. At
// the stored DPI that is each stored pixel as it is; smaller, a mean of the pixels it
// covers; larger, of the one to four it touches.
void DrawAt(const IndexedPicture& stored, int storedDpi, int dpi, int width, int height,
            std::span<std::uint32_t> pixels, std::span<std::uint8_t> inside);

struct ColourPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    std::vector<std::uint8_t> inside;
};

// DrawAt into a picture of its own.
inline ColourPicture PictureAt(const IndexedPicture& stored, int storedDpi, int dpi, int width,
                               int height) {
    const std::size_t size = static_cast<std::size_t>(width) * height;
    ColourPicture shown{width, height, std::vector<std::uint32_t>(size),
                        std::vector<std::uint8_t>(size)};
    DrawAt(stored, storedDpi, dpi, width, height, shown.pixels, shown.inside);
    return shown;
}

struct Rectangle {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

// The pixels (one byte a pixel, rows top first) that are not `outside`, as rectangles
// in the banded form a window region keeps, appended to `rects`: each band a run of rows
// with the same spans, bands top to bottom, spans left to right; rows alike are one
// band. The rectangles are laid out as the system's RECT is.
void AppendBandedRectangles(std::vector<Rectangle>& rects, std::span<const std::uint8_t> pixels,
                            int width, int height, std::uint8_t outside);

inline std::vector<Rectangle> BandedRectangles(std::span<const std::uint8_t> pixels, int width,
                                               int height, std::uint8_t outside) {
    std::vector<Rectangle> rects;
    AppendBandedRectangles(rects, pixels, width, height, outside);
    return rects;
}

} // namespace installer::ui
