// The toolkit's loading of the program's pictures, in this process: the main
// window's picture is kept in its own 16 colours, and must still show every pixel
// as the system's own loading does.

#include "assets/resource_ids.h"
#include "ui/toolkit/application.h"
#include "ui/toolkit/gdi.h"
#include "ui/toolkit/resources.h"

#include <gtest/gtest.h>

namespace installer::ui {
namespace {

TEST(ToolkitResources, APaletteBitmapKeepsItsDepthAndEveryPixel) {
    platform::win32::SystemLibraries libraries;
    Application application(libraries);
    const auto kept = LoadPaletteBitmapResource(IDB_BACKGROUND);
    const auto converted = LoadBitmapResource(IDB_BACKGROUND);
    ASSERT_TRUE(kept);
    ASSERT_TRUE(converted);
    DIBSECTION section{};
    ASSERT_EQ(GetObjectA(kept.get(), sizeof(section), &section), int{sizeof(section)});
    EXPECT_EQ(section.dsBm.bmBitsPixel, 4);
    ASSERT_EQ(section.dsBm.bmWidth, 423);
    ASSERT_EQ(section.dsBm.bmHeight, 356);

    // Run-length encoded as it is stored: a picture that was not unpacked, or upside
    // down, or with other colours, differs here.
    const platform::win32::UniqueMemoryDc keptDc(CreateCompatibleDC(nullptr));
    const platform::win32::UniqueMemoryDc convertedDc(CreateCompatibleDC(nullptr));
    const Selection keptSelected(keptDc.get(), kept.get());
    const Selection convertedSelected(convertedDc.get(), converted.get());
    int differing = 0;
    COLORREF first = GetPixel(keptDc.get(), 0, 0);
    bool oneColour = true;
    for (int y = 0; y < 356; ++y) {
        for (int x = 0; x < 423; ++x) {
            const COLORREF pixel = GetPixel(keptDc.get(), x, y);
            differing += pixel != GetPixel(convertedDc.get(), x, y);
            oneColour = oneColour && pixel == first;
        }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_FALSE(oneColour);

    EXPECT_FALSE(LoadPaletteBitmapResource(IDB_BACKGROUND + 50)); // no such resource
}

} // namespace
} // namespace installer::ui
