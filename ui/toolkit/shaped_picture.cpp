#include "ui/toolkit/shaped_picture.h"

#include "ui/toolkit/application.h"
#include "ui/toolkit/form.h"
#include "ui/toolkit/gdi.h"
#include "ui/toolkit/guard.h"
#include "ui/toolkit/resources.h"

#include <cstdint>
#include <cstring>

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

platform::win32::UniqueRegion RegionFromOutline(std::span<const std::byte> stored) {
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
    return platform::win32::UniqueRegion(
        ExtCreateRegion(nullptr, static_cast<DWORD>(kHeader + rectangles * sizeof(RECT)), data));
}

void ShapedPicture::Create(HWND parent, int id, int bitmapId, int outlineId) {
    bitmap_ = LoadPaletteBitmapResource(bitmapId);
    if (bitmap_) {
        backdrop_.reset(CreatePatternBrush(bitmap_.get()));
    }

    RegisterControlClass(kShapedPictureClass, &ShapedPicture::PictureProc);
    RECT client{};
    GetClientRect(parent, &client);
    CreateWindowed(kShapedPictureClass, 0, 0,
                   {.parent = parent,
                    .id = id,
                    .width = client.right,
                    .height = client.bottom,
                    .text = "",
                    .font = nullptr});
    // Below every other control, so that they are drawn and hit before it.
    SetWindowPos(Handle(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

    if (Form* form = Form::FromHandle(parent)) {
        form->SetBackdrop(backdrop_.get());
    }
    if (auto region = RegionFromOutline(RawResource(outlineId))) {
        // The window owns the region once it accepts it.
        if (SetWindowRgn(parent, region.get(), TRUE) != 0) {
            region.release();
        }
    }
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
    if (bitmap_) {
        const platform::win32::UniqueMemoryDc memory(CreateCompatibleDC(paint.get()));
        const Selection picture(memory.get(), bitmap_.get());
        const RECT& area = paint.Area();
        BitBlt(paint.get(), area.left, area.top, area.right - area.left, area.bottom - area.top,
               memory.get(), area.left, area.top, SRCCOPY);
    }
}

} // namespace installer::ui
