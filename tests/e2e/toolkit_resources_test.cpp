// The toolkit's making of the main window's picture and outline from the program's
// stored pictures, in this process: at every scale the system's bitmap shows exactly
// the pixels the pure code computes (a picture upside down, with its nibbles swapped
// or its colours shifted differs here), and the region holds exactly the pixels inside.

#include "assets/resource_ids.h"
#include "ui/toolkit/application.h"
#include "ui/toolkit/dpi.h"
#include "ui/toolkit/gdi.h"
#include "ui/toolkit/packed_picture.h"
#include "ui/toolkit/shaped_picture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <span>

namespace installer::ui {
namespace {

std::span<const std::uint8_t> Resource(int id) {
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    const HRSRC found = FindResourceA(instance, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(10));
    if (found == nullptr) {
        return {};
    }
    return {static_cast<const std::uint8_t*>(LockResource(LoadResource(instance, found))),
            SizeofResource(instance, found)};
}

TEST(ToolkitResources, ThePictureAndItsOutlineAtEveryScale) {
    platform::win32::SystemLibraries libraries;
    Application application(libraries);
    const auto small = UnpackPicture(Resource(IDR_PICTURE));
    const auto big = UnpackPicture(Resource(IDR_PICTURE + 1));
    ASSERT_TRUE(small);
    ASSERT_TRUE(big);
    struct Case {
        int dpi;
        int bitsPerPixel; // as drawn in 16 colours, or made at the screen's depth
    } cases[] = {{96, 4}, {120, 32}, {144, 32}, {168, 32}, {192, 4}, {288, 32}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dpi);
        const int width = Scaled(423, c.dpi);
        const int height = Scaled(356, c.dpi);
        ColourPicture want;
        if (c.dpi == 96 || c.dpi == 192) {
            const IndexedPicture& drawn = c.dpi == 96 ? *small : *big;
            want = {drawn.width, drawn.height, {}, {}};
            for (const std::uint8_t v : drawn.pixels) {
                const Colour colour = drawn.colours[v == kOutside ? 0 : v];
                want.pixels.push_back(colour.red << 16 | colour.green << 8 | colour.blue);
                want.inside.push_back(v != kOutside);
            }
        } else {
            want = PictureAt(*big, 192, c.dpi, width, height);
        }
        ASSERT_EQ(want.width, width);
        ASSERT_EQ(want.height, height);

        const PictureAndOutline made = LoadPictureAt(IDR_PICTURE, c.dpi);
        ASSERT_TRUE(made.picture);
        ASSERT_TRUE(made.outline);
        DIBSECTION section{};
        ASSERT_EQ(GetObjectA(made.picture.get(), sizeof(section), &section), int{sizeof(section)});
        EXPECT_EQ(section.dsBm.bmBitsPixel, c.bitsPerPixel);
        ASSERT_EQ(section.dsBm.bmWidth, width);
        ASSERT_EQ(section.dsBm.bmHeight, height);
        const platform::win32::UniqueMemoryDc dc(CreateCompatibleDC(nullptr));
        const Selection selected(dc.get(), made.picture.get());
        int wrongColours = 0;
        int wrongOutline = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const std::size_t i = static_cast<std::size_t>(y) * width + x;
                const std::uint32_t p = want.pixels[i];
                const COLORREF wanted = RGB(p >> 16, (p >> 8) & 0xFF, p & 0xFF);
                wrongColours += want.inside[i] && GetPixel(dc.get(), x, y) != wanted;
                wrongOutline +=
                    (PtInRegion(made.outline.get(), x, y) != 0) != (want.inside[i] != 0);
            }
        }
        EXPECT_EQ(wrongColours, 0);
        EXPECT_EQ(wrongOutline, 0);
    }
    EXPECT_FALSE(LoadPictureAt(IDR_PICTURE + 50, 96).picture) << "no such resource";
}

} // namespace
} // namespace installer::ui
