#include "ui/toolkit/resources.h"

#include "ui/toolkit/application.h"
#include "ui/toolkit/gdi.h"

#include <algorithm>
#include <cstdlib>

namespace installer::ui {

platform::win32::UniqueBitmap LoadBitmapResource(int id) {
    return platform::win32::UniqueBitmap(static_cast<HBITMAP>(LoadImageA(
        Application::Current().Instance(), MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, 0)));
}

platform::win32::UniqueBitmap LoadPaletteBitmapResource(int id) {
    const HINSTANCE instance = Application::Current().Instance();
    const HRSRC found = FindResourceA(instance, MAKEINTRESOURCEA(id), RT_BITMAP);
    const HGLOBAL loaded = found != nullptr ? LoadResource(instance, found) : nullptr;
    const auto* packed =
        static_cast<const BYTE*>(loaded != nullptr ? LockResource(loaded) : nullptr);
    if (packed == nullptr) {
        return {};
    }
    const DWORD size = SizeofResource(instance, found);
    BITMAPINFOHEADER header{};
    if (size < sizeof(header)) {
        return {};
    }
    std::copy_n(packed, sizeof(header), reinterpret_cast<BYTE*>(&header));
    const DWORD colours = header.biClrUsed != 0 ? header.biClrUsed : 1u << header.biBitCount;
    const DWORD bitsAt = header.biSize + colours * sizeof(RGBQUAD);
    if (header.biSize < sizeof(header) || header.biPlanes != 1 || header.biBitCount > 8 ||
        colours > 256 || bitsAt > size || header.biWidth <= 0 || header.biHeight == 0) {
        return LoadBitmapResource(id); // what the screen-converted load makes of it
    }

    // The same picture, unpacked: the same colours, in the same depth.
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colours[256];
    } unpacked{};
    unpacked.header = header;
    unpacked.header.biSize = sizeof(header);
    unpacked.header.biCompression = BI_RGB;
    unpacked.header.biSizeImage = 0;
    std::copy_n(packed + header.biSize, colours * sizeof(RGBQUAD),
                reinterpret_cast<BYTE*>(unpacked.colours));
    void* bits = nullptr;
    platform::win32::UniqueBitmap section(
        CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(&unpacked), DIB_RGB_COLORS,
                         &bits, nullptr, 0));
    if (!section) {
        return {};
    }
    // Drawing the stored picture into it unpacks a run-length encoded one.
    const platform::win32::UniqueMemoryDc memory(CreateCompatibleDC(nullptr));
    const Selection selected(memory.get(), section.get());
    const int height = std::abs(header.biHeight);
    SetDIBitsToDevice(memory.get(), 0, 0, header.biWidth, height, 0, 0, 0, height, packed + bitsAt,
                      reinterpret_cast<const BITMAPINFO*>(packed), DIB_RGB_COLORS);
    return section;
}

} // namespace installer::ui
