// The windows at the display's scale: Install.exe started with the system DPI set in
// its prefix (tests/e2e/at-dpi sets it, INSTALLER_TEST_DPI says which), driven through
// licence, main window, chooser, install and uninstall; every window and control
// where the 96-DPI layout scaled puts it, its texts drawn at the scaled height, and a
// change of DPI while it runs. At 96 DPI the windows are, pixel for pixel, what the
// program drew before it knew of DPI; at 144 DPI its text is not the 96-DPI drawing
// blown up, as it is for a program that declares no awareness.
//
// This program is DPI aware itself (kAware), so that it sees the screen's real pixels
// and places, not those the system shows a program that is not.

#include "assets/resource_ids.h"
#include "tests/e2e/package.h"
#include "tests/support/expected.h"
#include "ui/control_ids.h"
#include "ui/toolkit/box_ids.h"
#include "ui/toolkit/gdi.h"
#include "ui/toolkit/packed_picture.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace installer::e2e {
namespace {

namespace ids = ui::ids;

// The DPI the prefix was set to; a test that changes the program's DPI sets another
// for a while (DpiScope).
int& CurrentDpi() {
    static int dpi = [] {
        const char* set = std::getenv("INSTALLER_TEST_DPI");
        return set != nullptr && std::atoi(set) > 0 ? std::atoi(set) : 96;
    }();
    return dpi;
}

int TestDpi() {
    return CurrentDpi();
}

class DpiScope {
public:
    explicit DpiScope(int dpi) : before_(CurrentDpi()) { CurrentDpi() = dpi; }
    ~DpiScope() { CurrentDpi() = before_; }
    DpiScope(const DpiScope&) = delete;
    DpiScope& operator=(const DpiScope&) = delete;

private:
    int before_;
};

int S(int length) {
    return MulDiv(length, TestDpi(), 96);
}

std::string WineVersion() {
    using Version = const char*(CDECL*)();
    const auto version = reinterpret_cast<Version>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version")));
    return version != nullptr ? version() : "";
}

// Wine from 9 on scales the windows of a program that declares no awareness; Wine 8
// gives every program the system DPI and scales nothing.
bool WineScalesUnawarePrograms() {
    return std::atoi(WineVersion().c_str()) >= 9;
}

// A control's rectangle in its parent's client coordinates.
RECT Place(HWND control) {
    RECT place{};
    GetWindowRect(control, &place);
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&place), 2);
    return place;
}

// Where the 96-DPI layout scaled puts a control: each of left, top, width and height
// scaled and rounded on its own.
RECT Scaled(int left, int top, int width, int height) {
    return RECT{S(left), S(top), S(left) + S(width), S(top) + S(height)};
}

std::string Show(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " +
           std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top);
}

struct Layout {
    int id;
    int left, top, width, height;
    bool sizedToText; // a label: only its left edge and top are given
};

void ExpectLayout(HWND window, const std::vector<Layout>& layout) {
    for (const Layout& control : layout) {
        const RECT place = Place(Item(window, control.id));
        const RECT wanted = Scaled(control.left, control.top, control.width, control.height);
        SCOPED_TRACE("control " + std::to_string(control.id));
        if (control.sizedToText) {
            EXPECT_EQ(place.left, wanted.left);
            EXPECT_EQ(place.top, wanted.top);
        } else {
            EXPECT_EQ(Show(place), Show(wanted));
        }
    }
}

// A picture of the screen: 24-bit rows, top row first.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bgr;

    COLORREF At(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
        return RGB(bgr[i + 2], bgr[i + 1], bgr[i]);
    }
    Image Part(int left, int top, int w, int h) const {
        Image part{w, h, {}};
        for (int y = top; y < top + h; ++y) {
            const auto* row = bgr.data() + (static_cast<std::size_t>(y) * width + left) * 3;
            part.bgr.insert(part.bgr.end(), row, row + static_cast<std::size_t>(w) * 3);
        }
        return part;
    }
    bool operator==(const Image&) const = default;
};

// A .bmp file of SaveScreenArea (24 bits, bottom-up) as an Image.
Image LoadBmp(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    BITMAPFILEHEADER fileHeader{};
    BITMAPINFOHEADER header{};
    in.read(reinterpret_cast<char*>(&fileHeader), sizeof(fileHeader));
    in.read(reinterpret_cast<char*>(&header), sizeof(header));
    if (!in || header.biBitCount != 24) {
        throw DriverError("cannot read " + file + " (the 96-DPI run writes it)");
    }
    Image image{header.biWidth, std::abs(header.biHeight), {}};
    const int stride = (image.width * 3 + 3) & ~3;
    std::vector<char> rows(static_cast<std::size_t>(stride) * image.height);
    in.read(rows.data(), static_cast<std::streamsize>(rows.size()));
    for (int y = image.height - 1; y >= 0; --y) {
        const char* row = rows.data() + static_cast<std::size_t>(y) * stride;
        image.bgr.insert(image.bgr.end(), row, row + static_cast<std::size_t>(image.width) * 3);
    }
    return image;
}

void SaveBmp(const Image& image, const std::string& file) {
    const int stride = (image.width * 3 + 3) & ~3;
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(header);
    header.biWidth = image.width;
    header.biHeight = image.height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biSizeImage = static_cast<DWORD>(stride * image.height);
    BITMAPFILEHEADER fileHeader{};
    fileHeader.bfType = 0x4D42; // "BM"
    fileHeader.bfOffBits = sizeof(fileHeader) + sizeof(header);
    fileHeader.bfSize = fileHeader.bfOffBits + header.biSizeImage;
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(&fileHeader), sizeof(fileHeader));
    out.write(reinterpret_cast<const char*>(&header), sizeof(header));
    std::vector<char> row(static_cast<std::size_t>(stride));
    for (int y = image.height - 1; y >= 0; --y) {
        std::copy_n(image.bgr.begin() + static_cast<std::ptrdiff_t>(y) * image.width * 3,
                    image.width * 3, row.begin());
        out.write(row.data(), stride);
    }
    if (!out) {
        throw DriverError("cannot write " + file);
    }
}

// What the screen shows of `area` once it has stopped changing (a window is painted
// piece by piece after it shows), with the pixels `hide` takes out; kept as `file`
// in the output folder too.
Image Capture(
    RECT area, const std::string& file, const std::function<void(Image&)>& hide = [](Image&) {}) {
    const std::string path = OutputFolder() + file;
    const auto take = [&] {
        SaveScreenArea(area, path);
        Image image = LoadBmp(path);
        hide(image);
        return image;
    };
    Image last = take();
    Image now;
    WaitUntil(
        [&] {
            Pause(200ms);
            now = take();
            const bool settled = now == last;
            last = now;
            return settled;
        },
        "the screen to settle for " + file);
    SaveBmp(now, path);
    return now;
}

Image CaptureWindow(
    HWND window, const std::string& file, const std::function<void(Image&)>& hide = [](Image&) {}) {
    RECT area{};
    GetWindowRect(window, &area);
    return Capture(area, file, hide);
}

// Paints white over the text cursor of `window`'s thread, which blinks, in a
// capture of the screen area starting at `origin`.
std::function<void(Image&)> WithoutCaret(HWND window, POINT origin) {
    return [window, origin](Image& image) {
        GUITHREADINFO thread{};
        thread.cbSize = sizeof(thread);
        if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &thread) ||
            thread.hwndCaret == nullptr) {
            return;
        }
        RECT caret = thread.rcCaret;
        MapWindowPoints(thread.hwndCaret, nullptr, reinterpret_cast<POINT*>(&caret), 2);
        for (int y = caret.top - 1; y <= caret.bottom; ++y) {
            for (int x = caret.left - 1; x <= caret.right; ++x) {
                const int ix = x - origin.x;
                const int iy = y - origin.y;
                if (ix >= 0 && iy >= 0 && ix < image.width && iy < image.height) {
                    const std::size_t i = (static_cast<std::size_t>(iy) * image.width + ix) * 3;
                    image.bgr[i] = image.bgr[i + 1] = image.bgr[i + 2] = 0xFF;
                }
            }
        }
    };
}

// The first block of rows, from the top, in which some pixel is `ink`: the height of
// a line of text's glyphs.
int InkHeight(const Image& image, const std::function<bool(COLORREF)>& ink) {
    int first = -1;
    for (int y = 0; y < image.height; ++y) {
        bool inked = false;
        for (int x = 0; x < image.width && !inked; ++x) {
            inked = ink(image.At(x, y));
        }
        if (inked && first < 0) {
            first = y;
        } else if (!inked && first >= 0) {
            return y - first;
        }
    }
    return first < 0 ? 0 : image.height - first;
}

bool Dark(COLORREF c) {
    return GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 100;
}
bool Light(COLORREF c) {
    return GetRValue(c) > 200 && GetGValue(c) > 200 && GetBValue(c) > 200;
}

// Text of one font at 96 DPI measured `at96` pixels high: at this DPI, the same
// measure scaled, give or take what whole pixels and a face's own proportions allow.
void ExpectScaledHeight(int measured, int at96, const char* what) {
    const int wanted = S(at96);
    const int slack = std::max(1, wanted / 8);
    EXPECT_GT(at96, 0) << what;
    EXPECT_LE(std::abs(measured - wanted), slack)
        << what << ": " << measured << " px, " << at96 << " px at 96 DPI";
}

// How far `shown` (the window-relative pixels [left, right) x [top, bottom) at this
// DPI) is from `at96` blown up smoothly to this DPI, each pixel the bilinear mix of
// the 96-DPI pixels around its coordinates times 96 / DPI: the mean difference of
// their grey, from 0 to 255.
double DistanceFromEnlarged(const Image& shown, const Image& at96, const RECT& area) {
    const auto grey = [](COLORREF c) { return (GetRValue(c) + GetGValue(c) + GetBValue(c)) / 3.0; };
    const auto at = [&](int x, int y) {
        return grey(at96.At(std::clamp(x, 0, at96.width - 1), std::clamp(y, 0, at96.height - 1)));
    };
    double sum = 0;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            const double sx = x * 96.0 / TestDpi();
            const double sy = y * 96.0 / TestDpi();
            const int x0 = static_cast<int>(sx);
            const int y0 = static_cast<int>(sy);
            const double fx = sx - x0;
            const double fy = sy - y0;
            const double mixed = at(x0, y0) * (1 - fx) * (1 - fy) + at(x0 + 1, y0) * fx * (1 - fy) +
                                 at(x0, y0 + 1) * (1 - fx) * fy + at(x0 + 1, y0 + 1) * fx * fy;
            sum += std::abs(grey(shown.At(x, y)) - mixed);
        }
    }
    return sum / ((area.right - area.left) * (area.bottom - area.top));
}

// Wanders through the program's memory for a message whose argument points to it.
class RemoteRect {
public:
    RemoteRect(HANDLE process, const RECT& rect)
        : process_(process), at_(VirtualAllocEx(process, nullptr, sizeof(RECT),
                                                MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE)) {
        if (at_ == nullptr || !WriteProcessMemory(process, at_, &rect, sizeof(rect), nullptr)) {
            throw DriverError("cannot put a rectangle into the program's memory");
        }
    }
    ~RemoteRect() { VirtualFreeEx(process_, at_, 0, MEM_RELEASE); }
    RemoteRect(const RemoteRect&) = delete;
    RemoteRect& operator=(const RemoteRect&) = delete;
    LPARAM Pointer() const { return reinterpret_cast<LPARAM>(at_); }
    // What the program wrote there.
    RECT Read() const {
        RECT rect{};
        if (!ReadProcessMemory(process_, at_, &rect, sizeof(rect), nullptr)) {
            throw DriverError("cannot read a rectangle from the program's memory");
        }
        return rect;
    }

private:
    HANDLE process_;
    void* at_;
};

// What the system sends a window moved to a monitor of `dpi`: the new DPI and the
// place suggested for it.
void SendDpiChanged(const Program& program, HWND window, int dpi, const RECT& suggested) {
    const RemoteRect rect(program.Process(), suggested);
    DWORD_PTR result = 0;
    ASSERT_NE(SendMessageTimeoutA(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), rect.Pointer(),
                                  SMTO_NORMAL, StretchedMs(10s), &result),
              0);
}

const std::vector<Layout> kLicenceLayout = {
    {ids::kLicenceText, 2, 3, 373, 1318, false},
    {ids::kLicenceAgree, 44, 1331, 153, 23, false},
    {ids::kLicenceDisagree, 228, 1331, 105, 23, false},
    {ids::kLicenceMarker, 192, 1637, 4, 4, false},
};

const std::vector<Layout> kMainLayout = {
    {ids::kProductLine, 64, 38, 270, 18, true},
    {ids::kCopyrightLine, 98, 62, 140, 17, true},
    {ids::kImage, 40, 32, 32, 32, false},
    {ids::kStartMenuBox, 76, 138, 13, 13, false},
    {ids::kStartMenuLabel, 96, 138, 129, 13, true},
    {ids::kDesktopBox, 112, 156, 13, 13, false},
    {ids::kDesktopLabel, 132, 156, 115, 13, true},
    {ids::kQuickLaunchBox, 150, 174, 13, 13, false},
    {ids::kQuickLaunchLabel, 170, 174, 139, 13, true},
    {ids::kPathLabel, 114, 200, 96, 13, true},
    {ids::kSearchButton, 252, 202, 67, 15, false},
    {ids::kPathEdit, 114, 216, 205, 22, false},
    {ids::kInstallButton, 114, 246, 113, 23, false},
    {ids::kAbortButton, 234, 246, 86, 23, false},
    {ids::kBackground, 0, 0, 423, 356, false},
};

const std::vector<Layout> kChooserLayout = {
    {ids::kFolderTree, 2, 2, 261, 311, false},
    {ids::kFolderInstall, 8, 316, 121, 19, false},
    {ids::kFolderCreate, 138, 316, 121, 19, false},
};

// The input dialog "Create new folder" opens: its prompt, sized to its text, then
// the edit box, the buttons centred below and the margins around, every length of
// the 96-DPI layout scaled on its own.
void ExpectInputLaidOut(HWND input) {
    RECT client{};
    GetClientRect(input, &client);
    const RECT prompt = Place(Item(input, ids::kInputPrompt));
    const RECT edit = Place(Item(input, ids::kInputEdit));
    EXPECT_EQ(client.right, S(260));
    EXPECT_EQ(Show(prompt), Show(RECT{S(12), S(12), S(12) + S(260) - 2 * S(12), prompt.bottom}));
    EXPECT_EQ(Show(edit), Show(RECT{S(12), prompt.bottom + S(4), S(12) + S(260) - 2 * S(12),
                                    prompt.bottom + S(4) + S(21)}));
    const int buttonsLeft = (S(260) - (2 * S(75) + S(8))) / 2;
    const int buttonsTop = edit.bottom + 2 * S(8);
    EXPECT_EQ(Show(Place(Item(input, IDOK))),
              Show(RECT{buttonsLeft, buttonsTop, buttonsLeft + S(75), buttonsTop + S(23)}));
    EXPECT_EQ(Place(Item(input, IDCANCEL)).left, buttonsLeft + S(75) + S(8));
    EXPECT_EQ(client.bottom, buttonsTop + S(23) + S(12));
}

// The question box: its icon, then its text, sized to itself, the buttons centred
// below and the margins around, the 96-DPI lengths scaled.
void ExpectQuestionLaidOut(HWND box) {
    RECT client{};
    GetClientRect(box, &client);
    const RECT text = Place(Item(box, ids::kBoxText));
    EXPECT_EQ(Show(Place(Item(box, ids::kBoxIcon))),
              Show(RECT{S(12), S(12), S(12) + S(32), S(12) + S(32)}));
    EXPECT_EQ(text.left, S(12) + S(32) + S(12));
    EXPECT_EQ(client.right, std::max<LONG>(text.right + S(12), 2 * S(12) + 2 * S(75) + S(8)));
    const int buttonsLeft = (client.right - (2 * S(75) + S(8))) / 2;
    const int buttonsTop = S(12) + std::max<int>(S(32), text.bottom - text.top) + 2 * S(8);
    EXPECT_EQ(Show(Place(Item(box, IDYES))),
              Show(RECT{buttonsLeft, buttonsTop, buttonsLeft + S(75), buttonsTop + S(23)}));
    EXPECT_EQ(Place(Item(box, IDNO)).left, buttonsLeft + S(75) + S(8));
    EXPECT_EQ(client.bottom, buttonsTop + S(23) + S(12));
}

// The licence window: its text box, the buttons below it and the surface they lie on.
void ExpectLicenceLaidOut(HWND licence) {
    ExpectLayout(licence, kLicenceLayout);
    // The vertical range: scrolled to its end, the buttons sit that far above the end.
    const HWND box = GetParent(Item(licence, ids::kLicenceText));
    RECT client{};
    GetClientRect(box, &client);
    ASSERT_LT(client.bottom, S(1363)) << "the window shows the whole surface";
    DWORD_PTR result = 0;
    SendMessageTimeoutA(box, WM_VSCROLL, SB_BOTTOM, 0, SMTO_NORMAL, StretchedMs(5s), &result);
    EXPECT_EQ(Place(Item(licence, ids::kLicenceAgree)).top, S(1331) - (S(1363) - client.bottom));
    SendMessageTimeoutA(box, WM_VSCROLL, SB_TOP, 0, SMTO_NORMAL, StretchedMs(5s), &result);
    EXPECT_EQ(Place(Item(licence, ids::kLicenceAgree)).top, S(1331));
}

void ExpectMainLaidOut(HWND main) {
    RECT client{};
    GetClientRect(main, &client);
    EXPECT_EQ(Show(client), Show(Scaled(0, 0, 423, 356)));
    ExpectLayout(main, kMainLayout);
}

// The program's stored pictures, read from its file, and what it makes of them at this
// DPI: the one drawn for this scale, else the 200 % one made smaller or larger.
ui::ColourPicture ExpectedPicture() {
    const HMODULE program =
        LoadLibraryExA(BuiltInstaller().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (program == nullptr) {
        throw DriverError("cannot read the resources of " + BuiltInstaller());
    }
    const auto stored = [program](int id) {
        const HRSRC found = FindResourceA(program, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(10));
        const auto* data =
            found != nullptr
                ? static_cast<const std::uint8_t*>(LockResource(LoadResource(program, found)))
                : nullptr;
        auto picture =
            ui::UnpackPicture(data != nullptr ? std::span(data, SizeofResource(program, found))
                                              : std::span<const std::uint8_t>());
        if (!picture) {
            throw DriverError("the program holds no picture " + std::to_string(id));
        }
        return *picture;
    };
    const int dpi = TestDpi();
    const ui::IndexedPicture picture = stored(dpi == 96 ? IDR_PICTURE : IDR_PICTURE + 1);
    FreeLibrary(program);
    if (dpi == 96 || dpi == 192) {
        ui::ColourPicture drawn{picture.width, picture.height, {}, {}};
        for (const std::uint8_t v : picture.pixels) {
            const ui::Colour c = picture.colours[v == ui::kOutside ? 0 : v];
            drawn.pixels.push_back(std::uint32_t{c.red} << 16 | c.green << 8 | c.blue);
            drawn.inside.push_back(v != ui::kOutside);
        }
        return drawn;
    }
    return ui::PictureAt(picture, 192, dpi, S(423), S(356));
}

// The outline at this DPI holds exactly the pixels the picture shown at this DPI has
// inside (the design's points inside and outside scaled among them), and the screen
// shows the picture's colours there, pixel for pixel, wherever no control lies above it.
void ExpectOutlineFitsThePicture(HWND main) {
    const platform::win32::UniqueRegion region(CreateRectRgn(0, 0, 0, 0));
    ASSERT_NE(GetWindowRgn(main, region.get()), ERROR);
    for (const POINT p : {POINT{200, 150}, POINT{10, 100}}) {
        EXPECT_TRUE(PtInRegion(region.get(), S(p.x), S(p.y))) << p.x << "," << p.y;
    }
    for (const POINT p : {POINT{0, 0}, POINT{422, 354}, POINT{20, 300}, POINT{300, 10}}) {
        EXPECT_FALSE(PtInRegion(region.get(), S(p.x), S(p.y))) << p.x << "," << p.y;
    }
    const ui::ColourPicture want = ExpectedPicture();
    const Image shown = CaptureWindow(main, "dpi" + std::to_string(TestDpi()) + "-main.bmp");
    ASSERT_EQ(shown.width, want.width);
    ASSERT_EQ(shown.height, want.height);
    std::vector<RECT> controls;
    for (const Layout& control : kMainLayout) {
        if (control.id != ids::kBackground) {
            controls.push_back(Place(Item(main, control.id)));
        }
    }
    int inside = 0;
    int wrongOutline = 0;
    int wrongColour = 0;
    for (int y = 0; y < want.height; ++y) {
        for (int x = 0; x < want.width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * want.width + x;
            const bool in = want.inside[i] != 0;
            inside += in;
            wrongOutline += (PtInRegion(region.get(), x, y) != 0) != in;
            const POINT p{x, y};
            if (!in || std::any_of(controls.begin(), controls.end(),
                                   [p](const RECT& r) { return PtInRect(&r, p) != 0; })) {
                continue;
            }
            const std::uint32_t c = want.pixels[i];
            wrongColour += shown.At(x, y) != RGB(c >> 16, (c >> 8) & 0xFF, c & 0xFF);
        }
    }
    EXPECT_GT(inside, S(300) * S(300));
    EXPECT_EQ(wrongOutline, 0) << "pixels where the outline and the picture disagree";
    EXPECT_EQ(wrongColour, 0) << "pixels inside that do not show the picture";
}

// Where the system drew a check box in its window: the smallest rectangle around the
// pixels that are not the window's navy background.
RECT DrawnBox(const Image& box) {
    RECT drawn{box.width, box.height, 0, 0};
    for (int y = 0; y < box.height; ++y) {
        for (int x = 0; x < box.width; ++x) {
            if (box.At(x, y) != RGB(0, 0, 128)) {
                drawn.left = std::min<LONG>(drawn.left, x);
                drawn.top = std::min<LONG>(drawn.top, y);
                drawn.right = std::max<LONG>(drawn.right, x + 1);
                drawn.bottom = std::max<LONG>(drawn.bottom, y + 1);
            }
        }
    }
    return drawn;
}

// A check box as the system draws one of `size` x `size` pixels in the state `look`
// (DrawFrameControl's DFCS_ flags), drawn by this program.
Image BoxOfSize(int size, UINT look) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = size;
    info.bmiHeader.biHeight = -size; // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    const ui::WindowDc screen(nullptr);
    void* bits = nullptr;
    const platform::win32::UniqueBitmap bitmap(
        CreateDIBSection(screen.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    const platform::win32::UniqueMemoryDc memory(CreateCompatibleDC(screen.get()));
    if (!bitmap || !memory) {
        throw DriverError("cannot make a bitmap to draw a check box in");
    }
    {
        const ui::Selection selected(memory.get(), bitmap.get());
        RECT area{0, 0, size, size};
        DrawFrameControl(memory.get(), &area, DFC_BUTTON, DFCS_BUTTONCHECK | look);
    }
    GdiFlush();
    Image image{size, size, {}};
    const int stride = (size * 3 + 3) & ~3;
    for (int y = 0; y < size; ++y) {
        const auto* row =
            static_cast<const std::uint8_t*>(bits) + static_cast<std::size_t>(y) * stride;
        image.bgr.insert(image.bgr.end(), row, row + static_cast<std::size_t>(size) * 3);
    }
    return image;
}

// The check boxes, disabled and checked, checked, and not checked, each the box of its
// window's size, 13 pixels scaled, in its state: the system's own box has a size of its
// own (19 pixels at 144 DPI under Wine, where the window has 20; after a change of DPI
// still the size for the system's DPI).
void ExpectBoxesFillTheirWindows(HWND main, const std::string& name) {
    const struct {
        int id;
        UINT look;
    } boxes[] = {{ids::kStartMenuBox, DFCS_CHECKED | DFCS_INACTIVE},
                 {ids::kDesktopBox, DFCS_CHECKED},
                 {ids::kQuickLaunchBox, 0}};
    for (const auto& b : boxes) {
        const Image box =
            CaptureWindow(Item(main, b.id), name + "-box-" + std::to_string(b.id) + ".bmp");
        EXPECT_TRUE(box == BoxOfSize(S(13), b.look))
            << "box " << b.id << " in a window of " << box.width << "x" << box.height
            << ", drawn at " << Show(DrawnBox(box));
    }
}

// The drag by the picture and the hit tests of the controls, at this scale.
void ExpectMouseRight(HWND main) {
    RECT before{};
    GetWindowRect(main, &before);
    Drag(OnScreen(main, POINT{S(10), S(100)}), OnScreen(main, POINT{S(10) + 40, S(100) + 30}));
    WaitUntil(
        [&] {
            RECT now{};
            GetWindowRect(main, &now);
            return now.left == before.left + 40 && now.top == before.top + 30;
        },
        "the window to move with the drag on its picture", kTimeout,
        std::source_location::current(),
        [&] {
            return UnderPoint(OnScreen(main, {S(10), S(100)}));
        });
    // A click on the last pixel of the desktop label toggles its box; one just past it
    // lands on the picture.
    const HWND box = Item(main, ids::kDesktopBox);
    const RECT label = Place(Item(main, ids::kDesktopLabel));
    const bool checked = IsChecked(box);
    ClickAt(OnScreen(main, POINT{label.right - 1, label.bottom - 1}));
    WaitUntil([&] { return IsChecked(box) != checked; }, "the desktop box to toggle");
    ClickAt(OnScreen(main, POINT{label.left, label.top}));
    WaitUntil([&] { return IsChecked(box) == checked; }, "the desktop box to toggle back");
}

// The system's small-icon size at `dpi`, as this program's system tells it.
int SmallIcon(int dpi) {
    using ForDpi = int(WINAPI*)(int, UINT);
    const auto forDpi = reinterpret_cast<ForDpi>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleA("user32.dll"), "GetSystemMetricsForDpi")));
    if (forDpi == nullptr) {
        throw DriverError("the system cannot say a small icon's size at a DPI");
    }
    return forDpi(SM_CXSMICON, static_cast<UINT>(dpi));
}

// A message to the folder tree that carries no pointer, and its answer.
DWORD_PTR AskTree(HWND tree, UINT message, WPARAM wParam, LPARAM lParam) {
    DWORD_PTR result = 0;
    SendMessageTimeoutA(tree, message, wParam, lParam, SMTO_NORMAL, StretchedMs(5s), &result);
    return result;
}

HTREEITEM TopEntry(HWND tree) {
    return reinterpret_cast<HTREEITEM>(AskTree(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
}

// The rectangle of an entry's text in the tree's client area: its icon lies just left
// of it.
RECT TextOf(const Program& program, HWND tree, HTREEITEM item) {
    // The item goes in where the rectangle comes out.
    RECT asked{};
    std::memcpy(&asked, &item, sizeof(item));
    const RemoteRect remote(program.Process(), asked);
    if (item == nullptr || AskTree(tree, TVM_GETITEMRECT, TRUE, remote.Pointer()) == 0) {
        throw DriverError("the folder tree does not say where an entry is");
    }
    return remote.Read();
}

// The icon left of an entry's text is drawn: its pixels span most of a small icon's
// width at `dpi` and no more (an icon missing from the tree's list leaves none).
void ExpectIconDrawn(HWND tree, const RECT& text, int dpi, const std::string& file) {
    const int size = SmallIcon(dpi);
    POINT origin{0, 0};
    ClientToScreen(tree, &origin);
    const Image shown = Capture(RECT{origin.x + text.left - size, origin.y + text.top,
                                     origin.x + text.left, origin.y + text.bottom},
                                file);
    const COLORREF background = GetSysColor(COLOR_WINDOW);
    int first = -1;
    int last = -1;
    for (int x = 0; x < shown.width; ++x) {
        for (int y = 0; y < shown.height; ++y) {
            if (shown.At(x, y) != background) {
                last = x;
                first = first < 0 ? x : first;
                break;
            }
        }
    }
    EXPECT_GE(last - first + 1, size * 2 / 3) << "the icon's width at " << dpi << " DPI, " << file;
}

class AtDpi : public ::testing::Test {
protected:
    // The sample package; its Install.exe the build's, or the shipped bytes where the
    // run names them (ZANDORIK_INSTALLER).
    AtDpi() {
        package.TakeFilesOf(SAMPLE_PACKAGE_DIR);
        CopyFileA(BuiltInstaller().c_str(), (package.Folder() + "Install.exe").c_str(), FALSE);
        DeleteFileA(batch.c_str());
    }
    ~AtDpi() override { DeleteFileA(batch.c_str()); }

    std::unique_ptr<testing::World> world = testing::MakeWorld(CurrentTestName());
    Package package{*world, ""};
    const std::string target = world->Scratch() + "Zandorik\\";
    const std::string batch = world->WindowsFolder() + "\\Zandorik_Uninstall.bat";
};

TEST_F(AtDpi, TheProgramsSeeTheDpiSet) {
    const ui::WindowDc screen(nullptr);
    EXPECT_EQ(GetDeviceCaps(screen.get(), LOGPIXELSY), TestDpi());
}

// The walk through licence, main window, chooser, install and uninstall, with the
// windows' layout checked on the way.
TEST_F(AtDpi, EveryWindowIsLaidOutForTheDpiThroughInstallAndUninstall) {
    auto program = package.Start();
    const HWND licence = program->WaitWindow(kLicenceCaption);
    ExpectLicenceLaidOut(licence);
    // The licence text's glyphs: the first line's dark pixels, without the caret.
    RECT memo{};
    GetWindowRect(Item(licence, ids::kLicenceText), &memo);
    memo.bottom = memo.top + S(40);
    const std::string memoFile = "dpi" + std::to_string(TestDpi()) + "-memo.bmp";
    const int memoInk =
        InkHeight(Capture(memo, memoFile, WithoutCaret(licence, {memo.left, memo.top})), Dark);
    if (TestDpi() != 96) {
        ExpectScaledHeight(memoInk, InkHeight(LoadBmp(OutputFolder() + "dpi96-memo.bmp"), Dark),
                           "the licence text");
    }
    Press(Item(licence, ids::kLicenceAgree));
    WaitGone(licence);

    const HWND main = program->WaitWindow(kMainCaption);
    ExpectMainLaidOut(main);
    ExpectOutlineFitsThePicture(main);
    RECT label{};
    GetWindowRect(Item(main, ids::kDesktopLabel), &label);
    const std::string labelFile = "dpi" + std::to_string(TestDpi()) + "-option.bmp";
    const int labelInk = InkHeight(Capture(label, labelFile), Light);
    if (TestDpi() != 96) {
        ExpectScaledHeight(labelInk, InkHeight(LoadBmp(OutputFolder() + "dpi96-option.bmp"), Light),
                           "an option's label");
    }
    ExpectMouseRight(main);
    // The install button's check mark, drawn for this scale: its green covers about as
    // much of the button as at 96 DPI (a glyph missing at this scale covers none).
    RECT button{};
    GetWindowRect(Item(main, ids::kInstallButton), &button);
    const Image buttonShown =
        Capture(button, "dpi" + std::to_string(TestDpi()) + "-install-button.bmp");
    int green = 0;
    for (int y = 0; y < buttonShown.height; ++y) {
        for (int x = 0; x < buttonShown.width; ++x) {
            const COLORREF c = buttonShown.At(x, y);
            green += GetGValue(c) > GetRValue(c) + 40 && GetGValue(c) > GetBValue(c) + 40;
        }
    }
    EXPECT_GT(green, S(18) * S(18) / 6) << "green pixels of the check mark";
    EXPECT_LT(green, S(18) * S(18)) << "green pixels of the check mark";

    Press(Item(main, ids::kSearchButton));
    const HWND chooser = program->WaitWindow(kChooserCaption);
    RECT client{};
    GetClientRect(chooser, &client);
    EXPECT_EQ(Show(client), Show(Scaled(0, 0, 266, 337)));
    RECT frame{};
    GetWindowRect(chooser, &frame);
    EXPECT_EQ(frame.left, S(300));
    EXPECT_EQ(frame.top, S(236));
    ExpectLayout(chooser, kChooserLayout);
    // For a person to look at: the tree's entries and icons at this scale, the drives
    // shown.
    const HWND tree = Item(chooser, ids::kFolderTree);
    AskTree(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(TopEntry(tree)));
    CaptureWindow(chooser, "dpi" + std::to_string(TestDpi()) + "-chooser.bmp");
    Press(Item(chooser, ids::kFolderCreate));
    const HWND input = program->WaitBox();
    ExpectInputLaidOut(input);
    CaptureWindow(input, "dpi" + std::to_string(TestDpi()) + "-input.bmp");
    Answer(input, IDCANCEL);
    WaitGone(input);
    PressCloseButton(chooser);
    WaitGone(chooser);

    // A file of the package already there: the install asks before it overwrites it.
    world->PutFile(target + "Install.ini", "before");
    Type(Item(main, ids::kPathEdit), target.substr(0, target.size() - 1));
    Press(Item(main, ids::kInstallButton));
    const HWND question = program->WaitBox();
    EXPECT_EQ(Text(Item(question, ids::kBoxText)),
              testing::expected::OverwriteQuestion(target + "Install.ini"));
    ExpectQuestionLaidOut(question);
    CaptureWindow(question, "dpi" + std::to_string(TestDpi()) + "-question.bmp");
    Answer(question, IDYES);
    AnswerBoxes(*program,
                {"FileLink", "FileLink", "FileLink", testing::expected::kInstallFarewell});
    EXPECT_EQ(program->WaitExit(), 0u);
    EXPECT_TRUE(world->FileContent(target + "Zandorik.exe"));

    // As the list of installed programs does it: the command the entry names.
    Program cmd(world->WindowsFolder() + "\\system32\\cmd.exe", {"/c", batch}, "");
    DWORD id = 0;
    WaitUntil([&] { return (id = FindProcess("Install.exe", cmd.Id())) != 0; },
              "the batch file to start Install.exe");
    Program uninstaller(id);
    AnswerBoxes(uninstaller, {testing::expected::kUninstallFarewell});
    EXPECT_EQ(cmd.WaitExit(), 0u);
    EXPECT_FALSE(world->FileContent(target + "Zandorik.exe"));
}

// Moved to a monitor of another scale: the windows take the place the system suggests
// and lay themselves out for the new DPI, and back.
TEST_F(AtDpi, ADpiChangeLaysTheWindowsOutAgain) {
    const int dpi = TestDpi();
    const int other = dpi == 96 ? 144 : 96;
    auto program = package.Start();
    const HWND licence = program->WaitWindow(kLicenceCaption);
    RECT maximised{};
    GetWindowRect(licence, &maximised);
    SendDpiChanged(*program, licence, other, maximised);
    {
        const DpiScope changed(other);
        ExpectLicenceLaidOut(licence);
        // The text box got its font again at the new height: back at 96 DPI, it is
        // drawn as the 96-DPI run drew it (a font that was not replaced, or was freed
        // under the box, draws otherwise).
        RECT memo{};
        GetWindowRect(Item(licence, ids::kLicenceText), &memo);
        memo.bottom = memo.top + S(40);
        const Image shown = Capture(memo, "dpi" + std::to_string(dpi) + "-changed-memo.bmp",
                                    WithoutCaret(licence, {memo.left, memo.top}));
        const Image at96 = LoadBmp(OutputFolder() + "dpi96-memo.bmp");
        if (other == 96) {
            EXPECT_TRUE(shown == at96) << "the licence text after the change to 96 DPI";
        } else {
            ExpectScaledHeight(InkHeight(shown, Dark), InkHeight(at96, Dark),
                               "the licence text after the change");
        }
    }
    SendDpiChanged(*program, licence, dpi, maximised);
    ExpectLicenceLaidOut(licence);
    Press(Item(licence, ids::kLicenceAgree));
    WaitGone(licence);

    const HWND main = program->WaitWindow(kMainCaption);
    RECT place{};
    GetWindowRect(main, &place);
    const RECT suggested{place.left, place.top, place.left + MulDiv(423, other, 96),
                         place.top + MulDiv(356, other, 96)};
    SendDpiChanged(*program, main, other, suggested);
    GetWindowRect(main, &place);
    EXPECT_EQ(Show(place), Show(suggested));
    {
        const DpiScope changed(other);
        ExpectMainLaidOut(main);
        ExpectOutlineFitsThePicture(main);
        ExpectBoxesFillTheirWindows(main, "dpi" + std::to_string(dpi) + "-changed");
    }
    PostMessageA(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(program->WaitExit(), 0u);
}

// Moved to a monitor of another scale, the folder tree shows the system's small
// icons for that scale: its entries start right of icons of that width and are at
// least that high, and the drives, first shown after the change, have theirs. From
// 96 DPI the change goes both to a size the shell keeps no list of (24 pixels at
// 144 DPI) and to one it does (its large icons, 32 pixels, at 192); back at the DPI
// it started with, the tree is laid out as it was.
TEST_F(AtDpi, ADpiChangeGivesTheFolderTreeIconsOfTheNewSize) {
    const int dpi = TestDpi();
    auto program = package.Start();
    const HWND licence = program->WaitWindow(kLicenceCaption);
    Press(Item(licence, ids::kLicenceAgree));
    WaitGone(licence);
    const HWND main = program->WaitWindow(kMainCaption);
    Press(Item(main, ids::kSearchButton));
    const HWND chooser = program->WaitWindow(kChooserCaption);
    const HWND tree = Item(chooser, ids::kFolderTree);
    const std::string name = "dpi" + std::to_string(dpi) + "-tree";
    const HTREEITEM top = TopEntry(tree);
    ASSERT_EQ(AskTree(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(top)), 0u)
        << "the drives are shown before the change";
    const RECT before = TextOf(*program, tree, top);
    const auto height = static_cast<int>(AskTree(tree, TVM_GETITEMHEIGHT, 0, 0));
    ExpectIconDrawn(tree, before, dpi, name + "-icon.bmp");
    RECT place{};
    GetWindowRect(chooser, &place);
    RECT client{};
    GetClientRect(chooser, &client);
    for (const int other : dpi == 96 ? std::vector{144, 192} : std::vector{96}) {
        // The client area scaled, in a frame of the size it has: Wine draws every frame
        // at the system's DPI.
        const RECT suggested{place.left, place.top,
                             place.right + MulDiv(client.right, other, dpi) - client.right,
                             place.bottom + MulDiv(client.bottom, other, dpi) - client.bottom};
        SendDpiChanged(*program, chooser, other, suggested);
        const DpiScope changed(other);
        SCOPED_TRACE("changed to " + std::to_string(other) + " DPI");
        RECT now{};
        GetClientRect(chooser, &now);
        EXPECT_EQ(Show(now), Show(Scaled(0, 0, 266, 337)));
        ExpectLayout(chooser, kChooserLayout);
        AskTree(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(top));
        const auto drive = reinterpret_cast<HTREEITEM>(
            AskTree(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(top)));
        const RECT text = TextOf(*program, tree, top);
        EXPECT_EQ(text.left - before.left, SmallIcon(other) - SmallIcon(dpi));
        EXPECT_GE(static_cast<int>(AskTree(tree, TVM_GETITEMHEIGHT, 0, 0)), SmallIcon(other));
        const std::string changedTo = name + "-changed-to-" + std::to_string(other);
        ExpectIconDrawn(tree, text, other, changedTo + "-icon.bmp");
        ExpectIconDrawn(tree, TextOf(*program, tree, drive), other, changedTo + "-drive-icon.bmp");
        // For a person to look at: the tree's entries and icons after the change.
        CaptureWindow(chooser, changedTo + ".bmp");
    }
    SendDpiChanged(*program, chooser, dpi, place);
    EXPECT_EQ(Show(TextOf(*program, tree, top)), Show(before));
    EXPECT_EQ(static_cast<int>(AskTree(tree, TVM_GETITEMHEIGHT, 0, 0)), height);
    PressCloseButton(chooser);
    WaitGone(chooser);
    PostMessageA(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(program->WaitExit(), 0u);
}

// The screen's pixels of `control` once they have stopped changing and differ from
// `before`: something new was asked of it (the focus came or went).
Image CaptureChanged(HWND control, const Image& before, const std::string& file) {
    RECT area{};
    GetWindowRect(control, &area);
    const std::string path = OutputFolder() + file;
    WaitUntil(
        [&] {
            SaveScreenArea(area, path);
            return !(LoadBmp(path) == before);
        },
        "control " + std::to_string(GetDlgCtrlID(control)) + " to change, " + file);
    return Capture(area, file);
}

// A focus frame's dotted line, found as the pixels the focus changed: they lie on the
// edges of `frame` (in the control's coordinates) and nowhere else, and each edge has
// about every other pixel changed. A frame drawn elsewhere, one of another size, or
// one drawn without the focus too fails.
void ExpectDottedFrame(const Image& plain, const Image& focused, const RECT& frame,
                       const std::string& what) {
    ASSERT_EQ(plain.width, focused.width) << what;
    ASSERT_EQ(plain.height, focused.height) << what;
    int stray = 0;
    int top = 0;
    int bottom = 0;
    int left = 0;
    int right = 0;
    for (int y = 0; y < plain.height; ++y) {
        for (int x = 0; x < plain.width; ++x) {
            if (plain.At(x, y) == focused.At(x, y)) {
                continue;
            }
            const bool across = x >= frame.left && x < frame.right;
            const bool down = y >= frame.top && y < frame.bottom;
            const bool onTop = across && y == frame.top;
            const bool onBottom = across && y == frame.bottom - 1;
            const bool onLeft = down && x == frame.left;
            const bool onRight = down && x == frame.right - 1;
            top += onTop;
            bottom += onBottom;
            left += onLeft;
            right += onRight;
            stray += !(onTop || onBottom || onLeft || onRight);
        }
    }
    SCOPED_TRACE(what + ", the frame wanted at " + Show(frame));
    EXPECT_EQ(stray, 0) << "pixels the focus changed off the frame";
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    EXPECT_GE(top, width / 3) << "dots along the top edge";
    EXPECT_GE(bottom, width / 3) << "dots along the bottom edge";
    EXPECT_GE(left, height / 3) << "dots along the left edge";
    EXPECT_GE(right, height / 3) << "dots along the right edge";
}

// With the keyboard cues showing, as a keyboard user has them, the focus marks lie
// where the layout scaled puts them: an option's label framed along its edges while
// its box has the focus, the install button's frame 3 pixels scaled inside its black
// frame of a pixel scaled; and the check boxes fill their scaled windows.
TEST_F(AtDpi, TheFocusFramesAndTheBoxesAreDrawnAtTheScale) {
    auto program = package.Start();
    const HWND licence = program->WaitWindow(kLicenceCaption);
    const auto focusOn = [](HWND window, int id) {
        WaitUntil([&] { return Focused(window) == Item(window, id); },
                  "control " + std::to_string(id) + " to have the focus");
    };
    focusOn(licence, ids::kLicenceText);
    PostKey(Focused(licence), VK_TAB);
    focusOn(licence, ids::kLicenceAgree);
    PostKey(Focused(licence), VK_RETURN);
    WaitGone(licence);
    const HWND main = program->WaitWindow(kMainCaption);
    WaitUntil([&] { return IsWindowEnabled(main); }, "the main window to be enabled");
    focusOn(main, ids::kStartMenuLabel);
    RedrawWindow(main, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    const std::string name = "dpi" + std::to_string(TestDpi());
    ExpectBoxesFillTheirWindows(main, name);
    const HWND desktop = Item(main, ids::kDesktopLabel);
    const HWND install = Item(main, ids::kInstallButton);
    const Image plainLabel = CaptureWindow(desktop, name + "-desktop-label.bmp");
    const Image plainButton = CaptureWindow(install, name + "-install-unfocused.bmp");

    PostKey(Focused(main), VK_TAB);
    focusOn(main, ids::kDesktopBox);
    const Image framedLabel =
        CaptureChanged(desktop, plainLabel, name + "-desktop-label-focused.bmp");
    // The label sizes itself to its text: its frame is its client area, which at
    // this DPI is its size at 96 DPI scaled, give or take what the font allows.
    RECT client{};
    GetClientRect(desktop, &client);
    ExpectDottedFrame(plainLabel, framedLabel, client, "the desktop label");
    if (TestDpi() != 96) {
        const Image at96 = LoadBmp(OutputFolder() + "dpi96-desktop-label.bmp");
        ExpectScaledHeight(client.right, at96.width, "the desktop label's width");
        ExpectScaledHeight(client.bottom, at96.height, "the desktop label's height");
    }

    for (const int id :
         {ids::kQuickLaunchBox, ids::kPathEdit, ids::kSearchButton, ids::kInstallButton}) {
        PostKey(Focused(main), VK_TAB);
        focusOn(main, id);
    }
    const Image framedButton = CaptureChanged(install, plainButton, name + "-install-focused.bmp");
    RECT focus{0, 0, S(113), S(23)};
    InflateRect(&focus, -(S(1) + S(3)), -(S(1) + S(3)));
    ExpectDottedFrame(plainButton, framedButton, focus, "the install button");

    PostMessageA(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(program->WaitExit(), 0u);
}

// FNV-1a over a picture's size and pixels.
std::string Fingerprint(const Image& image) {
    std::uint64_t hash = 14695981039346656037ull;
    const auto add = [&](std::uint8_t byte) { hash = (hash ^ byte) * 1099511628211ull; };
    for (int v : {image.width, image.height}) {
        for (int i = 0; i < 4; ++i) {
            add(static_cast<std::uint8_t>(v >> (8 * i)));
        }
    }
    for (std::uint8_t byte : image.bgr) {
        add(byte);
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

// The fingerprints of the three windows as the program drew them before it scaled
// anything, taken with this test's walk in this prefix (at-dpi) under each Wine.
const std::map<std::string, std::map<std::string, std::string>> kBefore = {
    {"8.0",
     {{"licence", "31f04f3d41a012ee"},
      {"main", "eacbba42a03ab8ea"},
      {"chooser", "8bbc914b31f5e290"}}},
    {"10.0",
     {{"licence", "612e742d81ff33c4"},
      {"main", "38ff9d5774f30631"},
      {"chooser", "0e9efb9e8948cede"}}},
};

TEST_F(AtDpi, At96EveryWindowIsAsBefore) {
    if (TestDpi() != 96) {
        GTEST_SKIP() << "the windows as before are those at 96 DPI";
    }
    std::map<std::string, std::string> seen;
    auto program = package.Start();
    const HWND licence = program->WaitWindow(kLicenceCaption);
    RECT window{};
    GetWindowRect(licence, &window);
    seen["licence"] = Fingerprint(CaptureWindow(licence, "dpi96-licence.bmp",
                                                WithoutCaret(licence, {window.left, window.top})));
    Press(Item(licence, ids::kLicenceAgree));
    WaitGone(licence);
    const HWND main = program->WaitWindow(kMainCaption);
    seen["main"] = Fingerprint(CaptureWindow(main, "dpi96-main-before.bmp"));
    Press(Item(main, ids::kSearchButton));
    const HWND chooser = program->WaitWindow(kChooserCaption);
    seen["chooser"] = Fingerprint(CaptureWindow(chooser, "dpi96-chooser.bmp"));
    PressCloseButton(chooser);
    WaitGone(chooser);
    PostMessageA(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(program->WaitExit(), 0u);

    const std::string wine = WineVersion();
    if (std::getenv("INSTALLER_DPI_RECORD") != nullptr) {
        std::printf("fingerprints under Wine %s:", wine.c_str());
        for (const auto& [name, print] : seen) {
            std::printf(" %s %s", name.c_str(), print.c_str());
        }
        std::printf("\n");
        return;
    }
    const auto before = kBefore.find(wine);
    if (before == kBefore.end()) {
        GTEST_SKIP() << "no fingerprints of the windows as before under Wine " << wine;
    }
    EXPECT_EQ(seen, before->second) << "the captures are in " << OutputFolder();
}

// A program that declares no awareness is drawn at 96 DPI and blown up by the system
// (smoothly, under Wine 10); this one draws its licence text at the scale. The 96-DPI
// run's capture, blown up, is near what the first shows and far from what this one
// does.
TEST_F(AtDpi, At144TheTextIsNoEnlargedCopy) {
    if (TestDpi() != 144) {
        GTEST_SKIP() << "compared at 144 DPI";
    }
    if (!WineScalesUnawarePrograms()) {
        GTEST_SKIP() << "Wine " << WineVersion() << " scales no program";
    }
    const Image memo96 = LoadBmp(OutputFolder() + "dpi96-memo.bmp");
    // The first lines of the text, right of where the caret blinks.
    const RECT text{S(8), S(4), S(300), S(36)};
    const auto distance = [&](const std::string& exe, const std::string& name) {
        Program program(exe, {}, package.Folder());
        const HWND licence = program.WaitWindow(kLicenceCaption);
        RECT memo{};
        GetWindowRect(Item(licence, ids::kLicenceText), &memo);
        memo.bottom = memo.top + S(40);
        const Image shown =
            Capture(memo, name + "-memo.bmp", WithoutCaret(licence, {memo.left, memo.top}));
        Press(Item(licence, ids::kLicenceDisagree));
        EXPECT_EQ(program.WaitExit(), 0u);
        return DistanceFromEnlarged(shown, memo96, text);
    };
    // Measured: about 8 for the blown-up copy (Wine's filter is not quite bilinear),
    // about 36 for text drawn at 144 DPI.
    constexpr double kEnlarged = 20;
    const std::string unaware = package.Folder() + "Install-unaware.exe";
    ASSERT_TRUE(CopyFileA(WindowsPath(INSTALLER_UNAWARE_EXE).c_str(), unaware.c_str(), FALSE));
    EXPECT_LT(distance(unaware, "dpi144-unaware"), kEnlarged)
        << "the positive control: a program without awareness";
    EXPECT_GT(distance(package.Folder() + "Install.exe", "dpi144"), kEnlarged);
}

// The main window's picture at 144 DPI is drawn for the scale (the 200 % one made
// smaller), not the 96-DPI one blown up: a program without awareness shows the 96-DPI
// picture blown up by the system, near the 96-DPI run's capture blown up; this one
// differs from it. Compared in the tab, where the mark, the pixel lettering and the rim
// are drawn anew at the larger size and no control lies (the half-tones and gradients
// elsewhere, made smaller, come out near a smooth enlargement of the 96-DPI ones).
TEST_F(AtDpi, At144ThePictureIsNoEnlargedCopy) {
    if (TestDpi() != 144) {
        GTEST_SKIP() << "compared at 144 DPI";
    }
    if (!WineScalesUnawarePrograms()) {
        GTEST_SKIP() << "Wine " << WineVersion() << " scales no program";
    }
    const Image main96 = LoadBmp(OutputFolder() + "dpi96-main.bmp");
    const RECT area{S(8), S(3), S(190), S(25)};
    const auto distance = [&](const std::string& exe, const std::string& name) {
        Program program(exe, {}, package.Folder());
        const HWND licence = program.WaitWindow(kLicenceCaption);
        Press(Item(licence, ids::kLicenceAgree));
        WaitGone(licence);
        const HWND main = program.WaitWindow(kMainCaption);
        const Image shown = CaptureWindow(main, name + "-main.bmp");
        PostMessageA(main, WM_CLOSE, 0, 0);
        EXPECT_EQ(program.WaitExit(), 0u);
        const double d = DistanceFromEnlarged(shown, main96, area);
        std::printf("%s: %.2f from the 96-DPI picture blown up\n", name.c_str(), d);
        return d;
    };
    // Measured under Wine 10: 0.06 for the blown-up copy, 7.9 for the picture drawn for
    // the scale (1.75 in the lower right, 0.08 for the copy there).
    constexpr double kEnlarged = 2;
    const std::string unaware = package.Folder() + "Install-unaware.exe";
    ASSERT_TRUE(CopyFileA(WindowsPath(INSTALLER_UNAWARE_EXE).c_str(), unaware.c_str(), FALSE));
    EXPECT_LT(distance(unaware, "dpi144-unaware"), kEnlarged)
        << "the positive control: a program without awareness";
    EXPECT_GT(distance(package.Folder() + "Install.exe", "dpi144"), kEnlarged);
}

// Per monitor where the system has it, the system's DPI below: either way this
// program sees the screen's pixels. Set before the test world's main makes anything.
const bool kAware = [] {
    using SetContext = BOOL(WINAPI*)(HANDLE);
    const auto setContext = reinterpret_cast<SetContext>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleA("user32.dll"), "SetProcessDpiAwarenessContext")));
    const auto perMonitorV2 = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4));
    return (setContext != nullptr && setContext(perMonitorV2)) || SetProcessDPIAware();
}();

} // namespace
} // namespace installer::e2e
