// What the screen shows: read back from the display, as a person would see it.

#include "tests/e2e/driver/driver.h"
#include "ui/toolkit/gdi.h"

#include <fstream>

namespace installer::e2e {

namespace {

// The screen inside `area` (cut to the screen) as a 24-bit bottom-up DIB: its header
// and its rows, each padded to four bytes.
struct ScreenImage {
    BITMAPINFOHEADER header{};
    std::vector<char> bits;
};

ScreenImage CaptureScreen(RECT area, std::string_view what) {
    const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (!IntersectRect(&area, &area, &screen)) {
        throw DriverError("nothing of " + std::string(what) + " is on the screen");
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = area.right - area.left;
    info.bmiHeader.biHeight = area.bottom - area.top;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    const DWORD stride = (static_cast<DWORD>(info.bmiHeader.biWidth) * 3 + 3) & ~3u;
    info.bmiHeader.biSizeImage = stride * static_cast<DWORD>(info.bmiHeader.biHeight);

    const ui::WindowDc screenDc(nullptr);
    void* bits = nullptr;
    const platform::win32::UniqueBitmap bitmap(
        CreateDIBSection(screenDc.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    const platform::win32::UniqueMemoryDc memory(CreateCompatibleDC(screenDc.get()));
    if (!bitmap || !memory) {
        throw DriverError("cannot make a bitmap for " + std::string(what));
    }
    {
        const ui::Selection selected(memory.get(), bitmap.get());
        BitBlt(memory.get(), 0, 0, info.bmiHeader.biWidth, info.bmiHeader.biHeight, screenDc.get(),
               area.left, area.top, SRCCOPY | CAPTUREBLT);
    }
    GdiFlush();
    const auto* first = static_cast<const char*>(bits);
    return {info.bmiHeader, std::vector<char>(first, first + info.bmiHeader.biSizeImage)};
}

} // namespace

void SaveScreenArea(RECT area, const std::string& file) {
    const ScreenImage image = CaptureScreen(area, file);
    BITMAPFILEHEADER header{};
    header.bfType = 0x4D42; // "BM"
    header.bfOffBits = sizeof(header) + sizeof(image.header);
    header.bfSize = header.bfOffBits + static_cast<DWORD>(image.bits.size());
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(&header), sizeof(header));
    out.write(reinterpret_cast<const char*>(&image.header), sizeof(image.header));
    out.write(image.bits.data(), static_cast<std::streamsize>(image.bits.size()));
    if (!out) {
        throw DriverError("cannot write " + file);
    }
}

std::vector<char> ScreenPixels(HWND window) {
    RECT area{};
    GetWindowRect(window, &area);
    return CaptureScreen(area, "window " + std::to_string(GetDlgCtrlID(window))).bits;
}

} // namespace installer::e2e
