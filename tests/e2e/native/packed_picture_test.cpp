// The main window's stored pictures unpacked, shown at other scales and turned into
// the window's outline: small pictures worked out by hand, and the real ones against
// the figures the art script computes for them with its own reduction.

#include "ui/toolkit/packed_picture.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace installer::ui {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A stored picture of the given rows (colour indices or kOutside), packed as the art
// script packs it.
Bytes Pack(const std::vector<Colour>& colours, const std::vector<Bytes>& rows) {
    Bytes raw;
    for (const Bytes& row : rows) {
        raw.insert(raw.end(), row.begin(), row.end());
    }
    const auto width = static_cast<std::uint8_t>(rows[0].size());
    const auto height = static_cast<std::uint8_t>(rows.size());
    Bytes out = {width, 0, height, 0, static_cast<std::uint8_t>(colours.size())};
    for (const Colour& c : colours) {
        out.insert(out.end(), {c.blue, c.green, c.red});
    }
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY), Z_OK);
    Bytes packed(raw.size() + 100);
    z.next_in = raw.data();
    z.avail_in = static_cast<uInt>(raw.size());
    z.next_out = packed.data();
    z.avail_out = static_cast<uInt>(packed.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    packed.resize(z.total_out);
    deflateEnd(&z);
    out.insert(out.end(), packed.begin(), packed.end());
    return out;
}

IndexedPicture Unpacked(const Bytes& stored) {
    auto picture = UnpackPicture(stored);
    EXPECT_TRUE(picture);
    return picture.value_or(IndexedPicture{});
}

constexpr std::uint8_t O = kOutside;
const Colour kBlack{0, 0, 0};
const Colour kGrey{90, 90, 90};
const Colour kWhite{255, 255, 255};

TEST(PackedPicture, UnpacksItsHeaderColoursAndPixels) {
    const IndexedPicture picture =
        Unpacked(Pack({kBlack, Colour{1, 2, 3}}, {{0, 1, O}, {O, 1, 0}}));
    EXPECT_EQ(picture.width, 3);
    EXPECT_EQ(picture.height, 2);
    ASSERT_EQ(picture.colourCount, 2);
    EXPECT_EQ(picture.colours[1].blue, 1);
    EXPECT_EQ(picture.colours[1].red, 3);
    EXPECT_EQ(picture.pixels, (Bytes{0, 1, O, O, 1, 0}));
}

TEST(PackedPicture, RefusesWhatIsNotAWellFormedPicture) {
    const Bytes good = Pack({kBlack, kWhite}, {{0, 1}, {1, 0}});
    ASSERT_TRUE(UnpackPicture(good));
    Bytes tooWide = good;
    tooWide[0] = 3; // the stream holds 4 pixels, not 6
    Bytes noColours = good;
    noColours[4] = 0;
    Bytes cut(good.begin(), good.end() - 1);
    struct Case {
        const char* what;
        Bytes stored;
    } cases[] = {
        {"pixels fewer than width x height", tooWide},
        {"no colours", noColours},
        {"the stream cut short", cut},
        {"an index beyond the colours", Pack({kBlack, kWhite}, {{0, 2}})},
        {"an index beyond the outside mark", Pack({kBlack}, {{0, 17}})},
        {"a header only", Bytes{1, 0, 1, 0, 1}},
        {"less than a header", Bytes{1, 0, 1}},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(UnpackPicture(c.stored)) << c.what;
    }
}

TEST(PackedPicture, ShownSmallerEachPixelIsTheMeanOfTheInsidePixelsItCovers) {
    // Three stored pixels a row at 3 DPI shown at 2 DPI: window pixel 0 covers two
    // thirds of stored pixel 0 and one third of pixel 1; window pixel 1 the rest.
    const IndexedPicture stored =
        Unpacked(Pack({kBlack, kGrey, kWhite}, {{0, 1, 2}, {0, 1, 2}, {0, 1, 2}}));
    const ColourPicture shown = PictureAt(stored, 3, 2, 2, 2);
    EXPECT_EQ(shown.inside, (Bytes{1, 1, 1, 1}));
    EXPECT_EQ(shown.pixels[0], 0x1E1E1Eu); // (0 * 2 + 90) / 3 = 30
    EXPECT_EQ(shown.pixels[1], 0xC8C8C8u); // (90 + 255 * 2) / 3 = 200
    EXPECT_EQ(shown.pixels[2], shown.pixels[0]);

    // Two stored pixels a side into one: inside when at least half is inside, the
    // colour from the inside pixels alone, rounded to the nearest.
    struct Case {
        Bytes pixels;
        bool inside;
        std::uint32_t colour;
    } cases[] = {
        {{0, 2, 2, 0}, true, 0x808080}, // 127.5 rounds up
        {{2, 2, 2, O}, true, 0xFFFFFF}, // the outside pixel lends no black
        {{0, O, 2, O}, true, 0x808080}, // exactly half is inside
        {{O, O, 2, O}, false, 0},       // a quarter is not
        {{O, O, O, O}, false, 0},
    };
    for (const Case& c : cases) {
        const IndexedPicture two = Unpacked(Pack(
            {kBlack, kGrey, kWhite}, {{c.pixels[0], c.pixels[1]}, {c.pixels[2], c.pixels[3]}}));
        const ColourPicture one = PictureAt(two, 2, 1, 1, 1);
        EXPECT_EQ(one.inside[0], c.inside) << testing::PrintToString(c.pixels);
        EXPECT_EQ(one.pixels[0], c.colour) << testing::PrintToString(c.pixels);
    }
}

TEST(PackedPicture, AtItsOwnScaleOrLargerByTheSameRule) {
    const IndexedPicture stored = Unpacked(Pack({kBlack, kWhite}, {{0, 1, O}}));
    const ColourPicture same = PictureAt(stored, 2, 2, 3, 1);
    EXPECT_EQ(same.inside, (Bytes{1, 1, 0}));
    EXPECT_EQ(same.pixels, (std::vector<std::uint32_t>{0, 0xFFFFFF, 0}));
    // At 5/2 of its scale, window pixel x covers [2x, 2x + 2) and stored pixel s
    // [5s, 5s + 5): pixel 2 is half black, half white; pixel 5 lies on the outside one.
    const ColourPicture larger = PictureAt(stored, 2, 5, 8, 2);
    EXPECT_EQ(larger.inside, (Bytes{1, 1, 1, 1, 1, 0, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0}));
    EXPECT_EQ(larger.pixels[1], 0u);
    EXPECT_EQ(larger.pixels[2], 0x808080u);
    EXPECT_EQ(larger.pixels[3], 0xFFFFFFu);
    EXPECT_EQ(larger.pixels[5], 0u);
}

TEST(PackedPicture, TheOutlineIsTheInsidePixelsInBands) {
    const Bytes inside = {
        0, 1, 1, 0, 1, // one band of two rows, two spans
        0, 1, 1, 0, 1, //
        0, 0, 0, 0, 0, // a gap: the same spans below it are a band of their own
        0, 1, 1, 0, 1, //
        1, 1, 1, 1, 1, // one span
    };
    const std::vector<Rectangle> rects = BandedRectangles(inside, 5, 5, 0);
    const std::vector<std::vector<int>> want = {
        {1, 0, 3, 2}, {4, 0, 5, 2}, {1, 3, 3, 4}, {4, 3, 5, 4}, {0, 4, 5, 5}};
    ASSERT_EQ(rects.size(), want.size());
    for (std::size_t i = 0; i < rects.size(); ++i) {
        EXPECT_EQ((std::vector<int>{rects[i].left, rects[i].top, rects[i].right, rects[i].bottom}),
                  want[i])
            << "rectangle " << i;
    }
    EXPECT_TRUE(BandedRectangles(Bytes(6, 0), 3, 2, 0).empty());
    // Any other byte may mark the pixels outside: the stored pictures use kOutside.
    EXPECT_EQ(BandedRectangles(Bytes{O, 0, 5, O}, 4, 1, O).size(), 1u);
}

Bytes Asset(const std::string& name) {
    std::ifstream in(std::string(ASSETS_DIR) + name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

std::uint32_t Fnv32(const Bytes& bytes) {
    std::uint32_t value = 0x811C9DC5;
    for (const std::uint8_t b : bytes) {
        value = (value ^ b) * 0x01000193;
    }
    return value;
}

TEST(PackedPicture, TheStoredPicturesAndTheirOutlines) {
    struct Case {
        const char* file;
        int width, height;
        std::size_t rectangles;
        Rectangle bound;
    } cases[] = {
        {"picture_100.bin", 423, 356, 110, {4, 2, 419, 352}},
        {"picture_200.bin", 846, 712, 220, {8, 4, 838, 704}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const IndexedPicture picture = Unpacked(Asset(c.file));
        EXPECT_EQ(picture.width, c.width);
        EXPECT_EQ(picture.height, c.height);
        const std::vector<Rectangle> rects =
            BandedRectangles(picture.pixels, c.width, c.height, kOutside);
        EXPECT_EQ(rects.size(), c.rectangles);
        Rectangle bound{c.width, c.height, 0, 0};
        for (const Rectangle& r : rects) {
            bound = {std::min(bound.left, r.left), std::min(bound.top, r.top),
                     std::max(bound.right, r.right), std::max(bound.bottom, r.bottom)};
        }
        EXPECT_EQ((std::vector<int>{bound.left, bound.top, bound.right, bound.bottom}),
                  (std::vector<int>{c.bound.left, c.bound.top, c.bound.right, c.bound.bottom}));
    }
}

// The figures `assets/make-art` prints for the pictures it makes from the 200 % one:
// a reduction that differs from the script's by one pixel or one colour step differs here.
TEST(PackedPicture, ReducedAsTheArtScriptReducesIt) {
    const IndexedPicture big = Unpacked(Asset("picture_200.bin"));
    struct Case {
        int dpi, width, height;
        std::size_t inside;
        std::uint32_t mask, colours;
    } cases[] = {
        {120, 529, 445, 209718, 0x1e8cb5b1, 0x84fb1606},
        {144, 635, 534, 301775, 0x8923ea64, 0xb478f50e},
        {168, 740, 623, 410607, 0x9d135af6, 0x580c6fa9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dpi);
        const ColourPicture shown = PictureAt(big, 192, c.dpi, c.width, c.height);
        Bytes rgb;
        std::size_t inside = 0;
        for (std::size_t i = 0; i < shown.pixels.size(); ++i) {
            const std::uint32_t p = shown.pixels[i];
            rgb.insert(rgb.end(),
                       {static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
                        static_cast<std::uint8_t>(p)});
            inside += shown.inside[i];
        }
        EXPECT_EQ(inside, c.inside);
        EXPECT_EQ(Fnv32(shown.inside), c.mask);
        EXPECT_EQ(Fnv32(rgb), c.colours);
    }
}

} // namespace
} // namespace installer::ui
