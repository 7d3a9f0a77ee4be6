#include "ui/toolkit/shaped_picture.h"

#include "ui/toolkit/application.h"
#include "ui/toolkit/dpi.h"
#include "ui/toolkit/form.h"
#include "ui/toolkit/gdi.h"
#include "ui/toolkit/guard.h"
#include "ui/toolkit/resources.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace installer::ui {

namespace {

constexpr char kShapedPictureClass[] = "ZandorikShapedPicture";
// The system command that moves a window as a drag on its title bar does.
constexpr WPARAM kDragMove = SC_MOVE | HTCAPTION;

std::uint32_t ReadLittleEndian32(const std::byte* at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        value = (value << 8) | static_cast<std::uint32_t>(at[i]);
    }
    return value;
}

std::span<const std::byte> RawResource(int id) {
    HINSTANCE instance = Application::Current().Instance();
    HRSRC found = FindResourceA(instance, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(10)); // RT_RCDATA
    if (found == nullptr) {
        return {};
    }
    HGLOBAL loaded = LoadResource(instance, found);
    const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (data == nullptr) {
        return {};
    }
    return {static_cast<const std::byte*>(data), SizeofResource(instance, found)};
}

} // namespace

platform::win32::UniqueRegion RegionFromOutline(std::span<const std::byte> stored, int dpi) {
    constexpr std::size_t kLength = 4;
    constexpr std::size_t kHeader = sizeof(RGNDATAHEADER);
    if (stored.size() < kLength) {
        return {};
    }
    const std::uint32_t length = ReadLittleEndian32(stored.data());
    if (length == 0 || length > stored.size() - kLength || length < kHeader) {
        return {};
    }
    // Windows rejects a malformed header where Wine would not: check it here, so the
    // window looks the same on both.
    RGNDATAHEADER header{};
    std::memcpy(&header, stored.data() + kLength, kHeader);
    const std::size_t rectangles = header.nCount;
    if (header.dwSize != kHeader || header.iType != RDH_RECTANGLES ||
        rectangles > (length - kHeader) / sizeof(RECT) ||
        (header.nRgnSize != 0 && header.nRgnSize != rectangles * sizeof(RECT))) {
        return {};
    }
    const auto* data = reinterpret_cast<const RGNDATA*>(stored.data() + kLength);
    const auto size = static_cast<DWORD>(kHeader + rectangles * sizeof(RECT));
    if (dpi == kDesignDpi) {
        return platform::win32::UniqueRegion(ExtCreateRegion(nullptr, size, data));
    }
    // The picture's pixel of window pixel x is x * 96 / dpi (rounded down): it lies in
    // [left, right) exactly when x lies in [ceil(left * dpi / 96), ceil(right * dpi / 96)).
    const auto edge = [dpi](LONG at) { return (at * dpi + kDesignDpi - 1) / kDesignDpi; };
    std::vector<std::byte> scaled(stored.begin() + kLength, stored.begin() + kLength + size);
    auto* rects = reinterpret_cast<RECT*>(scaled.data() + kHeader);
    for (std::size_t i = 0; i < rectangles; ++i) {
        RECT rect{};
        std::memcpy(&rect, &rects[i], sizeof(rect));
        rect = RECT{edge(rect.left), edge(rect.top), edge(rect.right), edge(rect.bottom)};
        std::memcpy(&rects[i], &rect, sizeof(rect));
    }
    RGNDATAHEADER scaledHeader = header;
    scaledHeader.rcBound = RECT{edge(header.rcBound.left), edge(header.rcBound.top),
                                edge(header.rcBound.right), edge(header.rcBound.bottom)};
    std::memcpy(scaled.data(), &scaledHeader, kHeader);
    return platform::win32::UniqueRegion(
        ExtCreateRegion(nullptr, size, reinterpret_cast<const RGNDATA*>(scaled.data())));
}

platform::win32::UniqueBitmap EnlargedPicture(HBITMAP picture, int dpi) {
    DIBSECTION source{};
    if (GetObjectA(picture, sizeof(source), &source) != sizeof(source) ||
        source.dsBm.bmBits == nullptr || source.dsBm.bmBitsPixel > 8) {
        return {};
    }
    RGBQUAD colours[256] = {};
    {
        const platform::win32::UniqueMemoryDc memory(CreateCompatibleDC(nullptr));
        const Selection selected(memory.get(), picture);
        GetDIBColorTable(memory.get(), 0, 256, colours);
    }
    const int width = source.dsBm.bmWidth;
    const int height = source.dsBm.bmHeight;
    const int bits = source.dsBm.bmBitsPixel;
    const bool bottomUp = source.dsBmih.biHeight > 0;
    const int scaledWidth = Scaled(width, dpi);
    const int scaledHeight = Scaled(height, dpi);

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = scaledWidth;
    info.bmiHeader.biHeight = -scaledHeight; // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* targetBits = nullptr;
    platform::win32::UniqueBitmap target(
        CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &targetBits, nullptr, 0));
    if (!target) {
        return {};
    }
    const auto* from = static_cast<const BYTE*>(source.dsBm.bmBits);
    auto* to = static_cast<RGBQUAD*>(targetBits);
    const int perByte = 8 / bits;
    const int mask = (1 << bits) - 1;
    for (int y = 0; y < scaledHeight; ++y) {
        const int sourceY = y * kDesignDpi / dpi;
        const BYTE* row =
            from + static_cast<std::ptrdiff_t>(bottomUp ? height - 1 - sourceY : sourceY) *
                       source.dsBm.bmWidthBytes;
        for (int x = 0; x < scaledWidth; ++x) {
            const int sourceX = x * kDesignDpi / dpi;
            const int shift = (perByte - 1 - sourceX % perByte) * bits;
            to[static_cast<std::ptrdiff_t>(y) * scaledWidth + x] =
                colours[(row[sourceX / perByte] >> shift) & mask];
        }
    }
    GdiFlush();
    return target;
}

void ShapedPicture::Create(HWND parent, int id, int bitmapId, int outlineId) {
    stored_ = LoadPaletteBitmapResource(bitmapId);
    outlineId_ = outlineId;
    // The picture fills the window: both have the picture's size at 96 DPI.
    BITMAP size{};
    if (stored_) {
        GetObjectA(stored_.get(), sizeof(size), &size);
    }
    RegisterControlClass(kShapedPictureClass, &ShapedPicture::PictureProc);
    CreateWindowed(kShapedPictureClass, 0, 0,
                   {.parent = parent,
                    .id = id,
                    .width = size.bmWidth,
                    .height = size.bmHeight,
                    .text = "",
                    .font = nullptr});
    // Below every other control, so that they are drawn and hit before it.
    SetWindowPos(Handle(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    UseDpi(Dpi());
}

void ShapedPicture::Rescale(int dpi) {
    Control::Rescale(dpi);
    UseDpi(dpi);
}

void ShapedPicture::UseDpi(int dpi) {
    scaled_.reset();
    if (dpi != kDesignDpi && stored_) {
        scaled_ = EnlargedPicture(stored_.get(), dpi);
    }
    const HWND parent = GetParent(Handle());
    Form* form = Form::FromHandle(parent);
    if (form != nullptr) {
        form->SetBackdrop(nullptr);
    }
    backdrop_.reset(Shown() != nullptr ? CreatePatternBrush(Shown()) : nullptr);
    if (form != nullptr) {
        form->SetBackdrop(backdrop_.get());
    }
    if (auto region = RegionFromOutline(RawResource(outlineId_), dpi)) {
        // The window owns the region once it accepts it.
        if (SetWindowRgn(parent, region.get(), TRUE) != 0) {
            region.release();
        }
    }
    InvalidateRect(Handle(), nullptr, FALSE);
}

LRESULT CALLBACK ShapedPicture::PictureProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* picture = static_cast<ShapedPicture*>(FromHandleUnchecked(hwnd));
    if (picture == nullptr) {
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    switch (message) {
    case WM_ERASEBKGND:
        return 1; // the picture covers everything
    case WM_PAINT:
        Guarded([&] { picture->Paint(); });
        return 0;
    case WM_LBUTTONDOWN:
        ReleaseCapture();
        SendMessageA(GetParent(hwnd), WM_SYSCOMMAND, kDragMove, 0);
        return 0;
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

void ShapedPicture::Paint() {
    const PaintScope paint(Handle());
    if (Shown() != nullptr) {
        const platform::win32::UniqueMemoryDc memory(CreateCompatibleDC(paint.get()));
        const Selection picture(memory.get(), Shown());
        const RECT& area = paint.Area();
        BitBlt(paint.get(), area.left, area.top, area.right - area.left, area.bottom - area.top,
               memory.get(), area.left, area.top, SRCCOPY);
    }
}

} // namespace installer::ui
