#include "ui/toolkit/resources.h"

#include "ui/toolkit/application.h"

namespace installer::ui {

namespace {

platform::win32::UniqueBitmap Section(int width, int height, int bits,
                                      const IndexedPicture* colours, void** pixels) {
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colours[kOutside];
    } info{};
    info.header.biSize = sizeof(info.header);
    info.header.biWidth = width;
    // A palette picture bottom up, as the system loads a bitmap; the others top down.
    info.header.biHeight = colours != nullptr ? height : -height;
    info.header.biPlanes = 1;
    info.header.biBitCount = static_cast<WORD>(bits);
    info.header.biCompression = BI_RGB;
    if (colours != nullptr) {
        info.header.biClrUsed = static_cast<DWORD>(colours->colourCount);
        for (int i = 0; i < colours->colourCount; ++i) {
            const Colour c = colours->colours[i];
            info.colours[i] = RGBQUAD{c.blue, c.green, c.red, 0};
        }
    }
    return platform::win32::UniqueBitmap(CreateDIBSection(
        nullptr, reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS, pixels, nullptr, 0));
}

} // namespace

std::span<const std::uint8_t> RawResource(int id) {
    const HINSTANCE instance = Application::Current().Instance();
    const HRSRC found =
        FindResourceA(instance, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(10)); // RT_RCDATA
    const HGLOBAL loaded = found != nullptr ? LoadResource(instance, found) : nullptr;
    const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (data == nullptr) {
        return {};
    }
    return {static_cast<const std::uint8_t*>(data), SizeofResource(instance, found)};
}

platform::win32::UniqueBitmap ColourSection(int width, int height, void** pixels) {
    return Section(width, height, 32, nullptr, pixels);
}

platform::win32::UniqueBitmap PaletteBitmap(const IndexedPicture& picture) {
    void* bits = nullptr;
    auto section = Section(picture.width, picture.height, 4, &picture, &bits);
    if (!section) {
        return {};
    }
    const std::size_t stride = (static_cast<std::size_t>(picture.width) * 4 + 31) / 32 * 4;
    auto* rows = static_cast<std::uint8_t*>(bits);
    for (int y = 0; y < picture.height; ++y) {
        std::uint8_t* row = rows + (picture.height - 1 - y) * stride;
        for (int x = 0; x < picture.width; ++x) {
            std::uint8_t index = picture.pixels[static_cast<std::size_t>(y) * picture.width + x];
            index = index == kOutside ? 0 : index;
            row[x / 2] |= static_cast<std::uint8_t>(x % 2 == 0 ? index << 4 : index);
        }
    }
    GdiFlush();
    return section;
}

platform::win32::UniqueBitmap LoadPackedPicture(int id) {
    const auto picture = UnpackPicture(RawResource(id));
    return picture ? PaletteBitmap(*picture) : platform::win32::UniqueBitmap();
}

} // namespace installer::ui
