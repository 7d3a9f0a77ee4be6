/*
 * Turns a stored picture into colour indices, draws those at another scale, and reduces a byte map
 * to rectangles. UnpackPicture checks every index it lets through, so DrawAt looks colours up
 * without a check of its own. AppendBandedRectangles needs only one byte a pixel and the value
 * that means outside, so it can take the indices with kOutside or DrawAt's `inside` with 0.
 */
#include "ui/toolkit/packed_picture.h"

#include "ui/toolkit/inflate.h"

#include <algorithm>
#include <cstddef>

namespace installer::ui {

std::optional<IndexedPicture> UnpackPicture(std::span<const std::uint8_t> stored) {
    constexpr std::size_t kHeader = 5;
    if (stored.size() < kHeader) {
        return {};
    }
    IndexedPicture picture;
    picture.width = stored[0] | (stored[1] << 8);
    picture.height = stored[2] | (stored[3] << 8);
    const std::size_t count = stored[4];
    // Must come before the colours are read and before subspan, which may not start beyond the
    // end: two colours need at least 5 + 6 = 11 bytes.
    if (count == 0 || count > kOutside || stored.size() < kHeader + 3 * count) {
        return {};
    }
    picture.colourCount = static_cast<int>(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* at = stored.data() + kHeader + 3 * i;
        picture.colours[i] = Colour{at[0], at[1], at[2]};
    }
    picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height);
    // Inflate refuses a stream longer than the pixels; a shorter one succeeds with a smaller
    // number, which the comparison turns away.
    const auto unpacked = Inflate(stored.subspan(kHeader + 3 * count), picture.pixels);
    if (!unpacked || *unpacked != picture.pixels.size()) {
        return {};
    }
    for (const std::uint8_t v : picture.pixels) {
        if (v >= count && v != kOutside) {
            return {};
        }
    }
    return picture;
}

void DrawAt(const IndexedPicture& stored, int storedDpi, int dpi, int width, int height,
            std::span<std::uint32_t> pixels, std::span<std::uint8_t> inside) {
    const auto at = [&](int x, int y) {
        return stored.pixels[static_cast<std::size_t>(y) * stored.width + x];
    };
    // How much of window pixel t's span [t * storedDpi, (t + 1) * storedDpi) stored
    // pixel s's span [s * dpi, (s + 1) * dpi) covers.
    const auto overlap = [storedDpi, dpi](int t, int s) {
        return std::min((t + 1) * storedDpi, (s + 1) * dpi) - std::max(t * storedDpi, s * dpi);
    };
    // The area of one window pixel in the units of `overlap`: 96 * 96 = 9216 for a picture stored
    // at 96 DPI.
    const std::uint32_t whole = static_cast<std::uint32_t>(storedDpi * storedDpi);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint32_t weight = 0;
            std::uint32_t sums[3] = {};
            // Starts at the first stored pixel touched. From 96 to 144 DPI, window pixel 1 spans
            // [96, 192): it starts at 96 / 144 = 0 and takes 48 each from stored pixels 0 and 1.
            // Beyond the stored picture's edge no weight is added, so that part counts as outside.
            for (int sy = y * storedDpi / dpi; sy < stored.height && sy * dpi < (y + 1) * storedDpi;
                 ++sy) {
                for (int sx = x * storedDpi / dpi;
                     sx < stored.width && sx * dpi < (x + 1) * storedDpi; ++sx) {
                    const std::uint8_t index = at(sx, sy);
                    if (index == kOutside) {
                        continue;
                    }
                    const auto area = static_cast<std::uint32_t>(overlap(y, sy) * overlap(x, sx));
                    const Colour c = stored.colours[index];
                    weight += area;
                    sums[0] += area * c.red;
                    sums[1] += area * c.green;
                    sums[2] += area * c.blue;
                }
            }
            const std::size_t i = static_cast<std::size_t>(y) * width + x;
            const bool in = 2 * weight >= whole;
            std::uint32_t colour = 0;
            for (const std::uint32_t sum : sums) {
                // When `in` holds, weight is above zero, so the division is defined. Red is
                // shifted in first and ends highest.
                colour = colour << 8 | (in ? (sum + weight / 2) / weight : 0);
            }
            inside[i] = in;
            pixels[i] = colour;
        }
    }
}

void AppendBandedRectangles(std::vector<Rectangle>& rects, std::span<const std::uint8_t> pixels,
                            int width, int height, std::uint8_t outside) {
    const auto in = [&](int x, int y) {
        return pixels[static_cast<std::size_t>(y) * width + x] != outside;
    };
    std::size_t band = rects.size(); // the first rectangle of the last band
    for (int y = 0; y < height; ++y) {
        // A row like the one above it, when that one is the last band's, makes that band
        // taller.
        bool same = band < rects.size() && rects[band].bottom == y;
        // At row 0 no band exists yet, so `same` is false and row -1 is never read.
        for (int x = 0; same && x < width; ++x) {
            same = in(x, y) == in(x, y - 1);
        }
        if (same) {
            for (std::size_t i = band; i < rects.size(); ++i) {
                rects[i].bottom = y + 1;
            }
            continue;
        }
        const std::size_t start = rects.size();
        for (int x = 0; x < width;) {
            if (!in(x, y)) {
                ++x;
                continue;
            }
            const int left = x;
            while (x < width && in(x, y)) {
                ++x;
            }
            rects.push_back(Rectangle{left, y, x, y + 1});
        }
        // An empty row leaves `band` where it was, with a bottom that no longer equals the next y,
        // so a like row after the gap starts a new band.
        if (rects.size() != start) {
            band = start;
        }
    }
}

} // namespace installer::ui
