#include "ui/toolkit/packed_picture.h"

#include "ui/toolkit/inflate.h"

#include <algorithm>
#include <cstddef>

namespace installer::ui {

namespace {

// The stored pixels one window pixel covers along one axis, and how much of each.
struct Cover {
    int first = 0;
    std::vector<int> parts;
};

std::vector<Cover> Covers(int count, int limit, int storedDpi, int dpi) {
    std::vector<Cover> covers(static_cast<std::size_t>(count));
    for (int t = 0; t < count; ++t) {
        const int low = t * storedDpi;
        const int high = low + storedDpi;
        Cover& cover = covers[static_cast<std::size_t>(t)];
        cover.first = low / dpi;
        for (int s = cover.first; s < limit && s * dpi < high; ++s) {
            cover.parts.push_back(std::min(high, (s + 1) * dpi) - std::max(low, s * dpi));
        }
    }
    return covers;
}

} // namespace

std::optional<IndexedPicture> UnpackPicture(std::span<const std::uint8_t> stored) {
    constexpr std::size_t kHeader = 5;
    if (stored.size() < kHeader) {
        return {};
    }
    IndexedPicture picture;
    picture.width = stored[0] | (stored[1] << 8);
    picture.height = stored[2] | (stored[3] << 8);
    const std::size_t count = stored[4];
    if (count == 0 || count > kOutside || stored.size() < kHeader + 3 * count) {
        return {};
    }
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* at = stored.data() + kHeader + 3 * i;
        picture.colours.push_back(Colour{at[0], at[1], at[2]});
    }
    picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height);
    const auto unpacked = Inflate(stored.subspan(kHeader + 3 * count), picture.pixels);
    if (!unpacked || *unpacked != picture.pixels.size() ||
        std::any_of(picture.pixels.begin(), picture.pixels.end(),
                    [count](std::uint8_t v) { return v >= count && v != kOutside; })) {
        return {};
    }
    return picture;
}

ColourPicture PictureAt(const IndexedPicture& stored, int storedDpi, int dpi, int width,
                        int height) {
    ColourPicture shown{width, height, {}, {}};
    const std::size_t size = static_cast<std::size_t>(width) * height;
    shown.pixels.resize(size);
    shown.inside.resize(size);
    const auto colourOf = [&](std::uint8_t index) {
        const Colour c = stored.colours[index];
        return std::uint32_t{c.red} << 16 | std::uint32_t{c.green} << 8 | c.blue;
    };
    const auto at = [&](int x, int y) {
        return stored.pixels[static_cast<std::size_t>(y) * stored.width + x];
    };
    if (dpi > storedDpi) {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const std::uint8_t index = at(std::min(x * storedDpi / dpi, stored.width - 1),
                                              std::min(y * storedDpi / dpi, stored.height - 1));
                const std::size_t i = static_cast<std::size_t>(y) * width + x;
                shown.inside[i] = index != kOutside;
                shown.pixels[i] = index != kOutside ? colourOf(index) : 0;
            }
        }
        return shown;
    }
    const std::vector<Cover> columns = Covers(width, stored.width, storedDpi, dpi);
    const std::vector<Cover> rows = Covers(height, stored.height, storedDpi, dpi);
    const std::uint32_t whole = static_cast<std::uint32_t>(storedDpi * storedDpi);
    for (int y = 0; y < height; ++y) {
        const Cover& row = rows[static_cast<std::size_t>(y)];
        for (int x = 0; x < width; ++x) {
            const Cover& column = columns[static_cast<std::size_t>(x)];
            std::uint32_t weight = 0;
            std::uint32_t sums[3] = {};
            for (std::size_t j = 0; j < row.parts.size(); ++j) {
                for (std::size_t i = 0; i < column.parts.size(); ++i) {
                    const std::uint8_t index =
                        at(column.first + static_cast<int>(i), row.first + static_cast<int>(j));
                    if (index == kOutside) {
                        continue;
                    }
                    const auto area = static_cast<std::uint32_t>(row.parts[j] * column.parts[i]);
                    const Colour c = stored.colours[index];
                    weight += area;
                    sums[0] += area * c.red;
                    sums[1] += area * c.green;
                    sums[2] += area * c.blue;
                }
            }
            const std::size_t i = static_cast<std::size_t>(y) * width + x;
            if (2 * weight >= whole) {
                shown.inside[i] = 1;
                std::uint32_t colour = 0;
                for (const std::uint32_t sum : sums) {
                    colour = colour << 8 | (sum + weight / 2) / weight;
                }
                shown.pixels[i] = colour;
            }
        }
    }
    return shown;
}

std::vector<Rectangle> BandedRectangles(std::span<const std::uint8_t> inside, int width,
                                        int height) {
    std::vector<Rectangle> rects;
    std::size_t bandStart = 0; // the first rectangle of the last band
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = inside.data() + static_cast<std::size_t>(y) * width;
        const std::size_t rowStart = rects.size();
        for (int x = 0; x < width;) {
            if (row[x] == 0) {
                ++x;
                continue;
            }
            const int left = x;
            while (x < width && row[x] != 0) {
                ++x;
            }
            rects.push_back(Rectangle{left, y, x, y + 1});
        }
        // A row with the same spans as the band right above it makes that band taller.
        const std::size_t spans = rects.size() - rowStart;
        const bool same =
            spans != 0 && rowStart - bandStart == spans && rects[bandStart].bottom == y &&
            std::equal(rects.begin() + static_cast<std::ptrdiff_t>(rowStart), rects.end(),
                       rects.begin() + static_cast<std::ptrdiff_t>(bandStart),
                       [](const Rectangle& a, const Rectangle& b) {
                           return a.left == b.left && a.right == b.right;
                       });
        if (same) {
            rects.resize(rowStart);
            for (std::size_t i = bandStart; i < rowStart; ++i) {
                rects[i].bottom = y + 1;
            }
        } else if (spans != 0) {
            bandStart = rowStart;
        }
    }
    return rects;
}

} // namespace installer::ui
