#include "ui/toolkit/shaped_picture.h"

#include "ui/toolkit/application.h"
#include "ui/toolkit/dpi.h"
#include "ui/toolkit/form.h"
#include "ui/toolkit/gdi.h"
#include "ui/toolkit/guard.h"
#include "ui/toolkit/packed_picture.h"
#include "ui/toolkit/resources.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <span>
#include <vector>

namespace installer::ui {

namespace {

constexpr char kShapedPictureClass[] = "ZandorikShapedPicture";
// The system command that moves a window as a drag on its title bar does.
constexpr WPARAM kDragMove = SC_MOVE | HTCAPTION;

// The scales the picture is drawn for, in the order of their resources.
constexpr int kStoredDpis[] = {kDesignDpi, 2 * kDesignDpi};

// The region of the pixels that are not `outside`.
platform::win32::UniqueRegion Outline(std::span<const std::uint8_t> pixels, int width, int height,
                                      std::uint8_t outside) {
    // The region's header takes the room of the first two rectangles.
    static_assert(sizeof(Rectangle) == sizeof(RECT) && sizeof(RGNDATAHEADER) == 2 * sizeof(RECT));
    std::vector<Rectangle> data(2);
    AppendBandedRectangles(data, pixels, width, height, outside);
    const std::size_t count = data.size() - 2;
    if (count == 0) {
        return {};
    }
    RGNDATAHEADER header{};
    header.dwSize = sizeof(header);
    header.iType = RDH_RECTANGLES;
    header.nCount = static_cast<DWORD>(count);
    header.nRgnSize = static_cast<DWORD>(count * sizeof(RECT));
    // The bands run top to bottom: only the left and right ends need looking for.
    header.rcBound = RECT{width, data[2].top, 0, data.back().bottom};
    for (std::size_t i = 2; i < data.size(); ++i) {
        header.rcBound.left = std::min(header.rcBound.left, LONG{data[i].left});
        header.rcBound.right = std::max(header.rcBound.right, LONG{data[i].right});
    }
    std::memcpy(static_cast<void*>(data.data()), &header, sizeof(header));
    return platform::win32::UniqueRegion(
        ExtCreateRegion(nullptr, static_cast<DWORD>(data.size() * sizeof(RECT)),
                        reinterpret_cast<const RGNDATA*>(data.data())));
}

} // namespace

PictureAndOutline LoadPictureAt(int pictureId, int dpi) {
    // The drawn scale to take: the one for this DPI, else the next larger one, else the
    // largest.
    std::size_t take = 0;
    while (take + 1 < std::size(kStoredDpis) && kStoredDpis[take] < dpi) {
        ++take;
    }
    const auto stored = UnpackPicture(RawResource(pictureId + static_cast<int>(take)));
    const auto design = RawResource(pictureId);
    if (!stored || design.size() < 4) {
        return {};
    }
    const int storedDpi = kStoredDpis[take];
    if (storedDpi == dpi) {
        return {PaletteBitmap(*stored),
                Outline(stored->pixels, stored->width, stored->height, kOutside)};
    }
    // The window's size at this DPI is the 96-DPI picture's scaled, as every length is.
    const int width = Scaled(design[0] | (design[1] << 8), dpi);
    const int height = Scaled(design[2] | (design[3] << 8), dpi);
    void* bits = nullptr;
    auto picture = ColourSection(width, height, &bits);
    if (!picture) {
        return {};
    }
    const std::size_t size = static_cast<std::size_t>(width) * height;
    std::vector<std::uint8_t> inside(size);
    DrawAt(*stored, storedDpi, dpi, width, height,
           std::span(static_cast<std::uint32_t*>(bits), size), inside);
    GdiFlush();
    return {std::move(picture), Outline(inside, width, height, 0)};
}

void ShapedPicture::Create(HWND parent, int id, int pictureId) {
    pictureId_ = pictureId;
    // The picture fills the window: both have the picture's size at 96 DPI.
    const auto design = RawResource(pictureId);
    const bool sized = design.size() >= 4;
    RegisterControlClass(kShapedPictureClass, &ShapedPicture::PictureProc);
    CreateWindowed(kShapedPictureClass, 0, 0,
                   {.parent = parent,
                    .id = id,
                    .width = sized ? design[0] | (design[1] << 8) : 0,
                    .height = sized ? design[2] | (design[3] << 8) : 0,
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
    PictureAndOutline at = LoadPictureAt(pictureId_, dpi);
    const HWND parent = GetParent(Handle());
    Form* form = Form::FromHandle(parent);
    if (form != nullptr) {
        form->SetBackdrop(nullptr);
    }
    shown_ = std::move(at.picture);
    backdrop_.reset(shown_ ? CreatePatternBrush(shown_.get()) : nullptr);
    if (form != nullptr) {
        form->SetBackdrop(backdrop_.get());
    }
    if (at.outline) {
        // The window owns the region once it accepts it.
        if (SetWindowRgn(parent, at.outline.get(), TRUE) != 0) {
            at.outline.release();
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
    if (shown_) {
        const platform::win32::UniqueMemoryDc memory(CreateCompatibleDC(paint.get()));
        const Selection picture(memory.get(), shown_.get());
        const RECT& area = paint.Area();
        BitBlt(paint.get(), area.left, area.top, area.right - area.left, area.bottom - area.top,
               memory.get(), area.left, area.top, SRCCOPY);
    }
}

} // namespace installer::ui
