// The floors for the installer's start-up and memory: a plain Win32 program of ours
// that does only what its arguments name, with none of the program's own code, and
// shows its window "Floor". Measured one step after the other, the steps show what
// each thing the licence window needs costs by itself.
//
//   startup_floor [exit] [window] [dlls=A,B,...] [com] [fonts] [picture] [maximised]
//                 [scrolled] [text=FILE] [controls]
//
//   exit       returns at once: the cost of starting a process and ending it
//   window     an empty 400 x 300 window
//   dlls=...   loads these system DLLs first
//   com        joins a single-threaded COM apartment
//   fonts      creates and measures text with every face and size the windows use
//   picture    the window becomes the main window's size, with its picture and outline
//   maximised  "Floor" is a second tool window, opened maximised (the only one
//              without "picture")
//   scrolled   "Floor" is filled with a scrolling area with both scroll bars, as the
//              licence window is
//   text=FILE  a text box in "Floor" (in its scrolling area) with the text of FILE
//   controls   the standard controls of both windows, as many and of the classes the
//              program makes: labels, check boxes, the path box and buttons on the
//              main window (with "picture"), two buttons and a marker on "Floor"

#include "floor_resources.h"
#include "ui/toolkit/packed_picture.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <vector>

namespace {

struct Steps {
    bool exit = false;
    bool com = false;
    bool fonts = false;
    bool picture = false;
    bool maximised = false;
    bool scrolled = false;
    bool controls = false;
    std::vector<std::string> dlls;
    std::string textFile;
};

Steps Parse(int argc, char** argv) {
    Steps steps;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "exit") {
            steps.exit = true;
        } else if (argument == "com") {
            steps.com = true;
        } else if (argument == "fonts") {
            steps.fonts = true;
        } else if (argument == "picture") {
            steps.picture = true;
        } else if (argument == "scrolled") {
            steps.scrolled = true;
        } else if (argument == "controls") {
            steps.controls = true;
        } else if (argument == "maximised") {
            steps.maximised = true;
        } else if (argument.rfind("dlls=", 0) == 0) {
            std::string list = argument.substr(5);
            for (std::size_t start = 0; start < list.size();) {
                std::size_t comma = list.find(',', start);
                if (comma == std::string::npos) {
                    comma = list.size();
                }
                steps.dlls.push_back(list.substr(start, comma - start));
                start = comma + 1;
            }
        } else if (argument.rfind("text=", 0) == 0) {
            steps.textFile = argument.substr(5);
        }
    }
    return steps;
}

// The picture unpacked once into one byte a pixel, painted from there: what the
// program must do at least before it can show the picture.
struct {
    BITMAPINFOHEADER header;
    RGBQUAD colours[16];
} pictureInfo{};
const BITMAPINFO* picture = nullptr;
std::vector<BYTE> pictureRows;
const BYTE* pictureBits = nullptr;

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        if (picture != nullptr && GetParent(hwnd) == nullptr &&
            GetWindow(hwnd, GW_OWNER) == nullptr) {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(hwnd, &paint);
            const LONG height = -picture->bmiHeader.biHeight;
            SetDIBitsToDevice(dc, 0, 0, picture->bmiHeader.biWidth, height, 0, 0, 0, height,
                              pictureBits, picture, DIB_RGB_COLORS);
            EndPaint(hwnd, &paint);
            return 0;
        }
        break;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// The faces and sizes the main window and the licence window use.
void RealiseFonts() {
    const struct {
        const char* face;
        int pixels;
        bool bold;
        bool italic;
    } fonts[] = {{"Arial", 21, true, true},
                 {"Arial", 16, true, true},
                 {"Arial", 15, true, true},
                 {"MS Sans Serif", 11, true, false},
                 {"MS Sans Serif", 11, false, false},
                 {"Arial", 11, false, false},
                 {"Times New Roman", 11, false, false},
                 {"Small Fonts", 9, true, false}};
    HDC screen = GetDC(nullptr);
    for (const auto& f : fonts) {
        HFONT font = CreateFontA(-f.pixels, 0, 0, 0, f.bold ? FW_BOLD : FW_NORMAL, f.italic, FALSE,
                                 FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                 DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, f.face);
        HGDIOBJ old = SelectObject(screen, font);
        TEXTMETRICA metrics;
        GetTextMetricsA(screen, &metrics);
        SIZE size;
        GetTextExtentPoint32A(screen, "Installation", 12, &size);
        SelectObject(screen, old);
        // Kept, as the windows keep theirs.
    }
    ReleaseDC(nullptr, screen);
}

std::span<const std::uint8_t> Stored(HINSTANCE instance) {
    HRSRC found = FindResourceA(instance, MAKEINTRESOURCEA(kFloorPicture), MAKEINTRESOURCEA(10));
    if (found == nullptr) {
        return {};
    }
    return {static_cast<const std::uint8_t*>(LockResource(LoadResource(instance, found))),
            SizeofResource(instance, found)};
}

// The picture, and the outline made from its pixels, as the program makes them.
void LoadPicture(HINSTANCE instance) {
    const auto stored = installer::ui::UnpackPicture(Stored(instance));
    if (!stored) {
        return;
    }
    pictureInfo.header.biSize = sizeof(pictureInfo.header);
    pictureInfo.header.biWidth = stored->width;
    pictureInfo.header.biHeight = -stored->height;
    pictureInfo.header.biPlanes = 1;
    pictureInfo.header.biBitCount = 8;
    pictureInfo.header.biClrUsed = static_cast<DWORD>(stored->colourCount);
    for (int i = 0; i < stored->colourCount; ++i) {
        const auto c = stored->colours[i];
        pictureInfo.colours[i] = RGBQUAD{c.blue, c.green, c.red, 0};
    }
    const std::size_t stride = (static_cast<std::size_t>(stored->width) + 3) & ~std::size_t{3};
    pictureRows.assign(stride * stored->height, 0);
    for (int y = 0; y < stored->height; ++y) {
        for (int x = 0; x < stored->width; ++x) {
            const BYTE v = stored->pixels[static_cast<std::size_t>(y) * stored->width + x];
            pictureRows[y * stride + x] = v == installer::ui::kOutside ? 0 : v;
        }
    }
    picture = reinterpret_cast<const BITMAPINFO*>(&pictureInfo);
    pictureBits = pictureRows.data();
}

void ShapeWithOutline(HWND window, HINSTANCE instance) {
    const auto stored = installer::ui::UnpackPicture(Stored(instance));
    if (!stored) {
        return;
    }
    const auto rects = installer::ui::BandedRectangles(stored->pixels, stored->width,
                                                       stored->height, installer::ui::kOutside);
    std::vector<BYTE> data(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
    auto* header = reinterpret_cast<RGNDATAHEADER*>(data.data());
    header->dwSize = sizeof(RGNDATAHEADER);
    header->iType = RDH_RECTANGLES;
    header->nCount = static_cast<DWORD>(rects.size());
    header->nRgnSize = static_cast<DWORD>(rects.size() * sizeof(RECT));
    header->rcBound = RECT{0, 0, stored->width, stored->height};
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const RECT rect{rects[i].left, rects[i].top, rects[i].right, rects[i].bottom};
        std::memcpy(data.data() + sizeof(RGNDATAHEADER) + i * sizeof(RECT), &rect, sizeof rect);
    }
    if (HRGN region = ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()),
                                      reinterpret_cast<const RGNDATA*>(data.data()))) {
        SetWindowRgn(window, region, TRUE);
    }
}

std::string ReadText(const std::string& path) {
    std::string text;
    if (FILE* in = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, in)) > 0;) {
            text.append(buffer, got);
        }
        std::fclose(in);
    }
    return text;
}

// Children of the classes the program's controls are, without their drawing: what
// creating and painting that many system controls costs by itself.
void AddControls(HWND parent, HINSTANCE instance, int labels, int checkBoxes, int edits,
                 int pushButtons, int drawnButtons) {
    int y = 0;
    const auto add = [&](const char* type, DWORD style, int count) {
        for (int i = 0; i < count; ++i, y += 18) {
            CreateWindowA(type, "Floor", WS_CHILD | WS_VISIBLE | style, 8, y, 120, 16, parent,
                          nullptr, instance, nullptr);
        }
    };
    add("STATIC", SS_NOTIFY, labels);
    add("BUTTON", BS_AUTOCHECKBOX, checkBoxes);
    add("EDIT", WS_BORDER | ES_AUTOHSCROLL, edits);
    add("BUTTON", BS_PUSHBUTTON, pushButtons);
    add("BUTTON", BS_OWNERDRAW, drawnButtons);
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    const Steps steps = Parse(__argc, __argv);
    if (steps.exit) {
        return 0;
    }
    for (const std::string& dll : steps.dlls) {
        LoadLibraryA(dll.c_str());
    }
    if (steps.com) {
        // Through the loaded DLL, so that the program links only what every program does.
        using CoInitializeFunction = HRESULT(WINAPI*)(LPVOID);
        if (auto init = reinterpret_cast<CoInitializeFunction>(reinterpret_cast<void*>(
                GetProcAddress(GetModuleHandleA("ole32"), "CoInitialize")))) {
            init(nullptr);
        }
    }
    if (steps.fonts) {
        RealiseFonts();
    }

    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = &WindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = "FloorWindow";
    RegisterClassA(&windowClass);

    HWND main = nullptr;
    if (steps.picture) {
        LoadPicture(instance);
        main = CreateWindowA("FloorWindow", steps.maximised ? "FloorMain" : "Floor", WS_POPUP,
                             (GetSystemMetrics(SM_CXSCREEN) - 423) / 2,
                             (GetSystemMetrics(SM_CYSCREEN) - 356) / 2, 423, 356, nullptr, nullptr,
                             instance, nullptr);
        if (steps.controls) {
            // Six labels (the two lines among them) and the empty picture; three check
            // boxes; the path box; "Search..."; the two glyph buttons.
            AddControls(main, instance, 7, 3, 1, 1, 2);
        }
        ShapeWithOutline(main, instance);
        ShowWindow(main, SW_SHOW);
        UpdateWindow(main);
    }
    HWND shown = main;
    if (steps.maximised) {
        shown = CreateWindowExA(WS_EX_TOOLWINDOW, "FloorWindow", "Floor", WS_POPUP | WS_CAPTION,
                                CW_USEDEFAULT, CW_USEDEFAULT, 400, 530, main, nullptr, instance,
                                nullptr);
    } else if (shown == nullptr) {
        shown = CreateWindowA("FloorWindow", "Floor", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                              CW_USEDEFAULT, 400, 300, nullptr, nullptr, instance, nullptr);
    }
    HWND surface = shown;
    if (steps.scrolled) {
        RECT client{};
        GetClientRect(shown, &client);
        surface =
            CreateWindowA("FloorWindow", "", WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL, 0, 0,
                          client.right, client.bottom, shown, nullptr, instance, nullptr);
        SCROLLINFO range{sizeof(range), SIF_RANGE | SIF_PAGE, 0, 353, 200, 0, 0};
        SetScrollInfo(surface, SB_HORZ, &range, TRUE);
        range.nMax = 1363;
        SetScrollInfo(surface, SB_VERT, &range, TRUE);
    }
    if (!steps.textFile.empty()) {
        const std::string text = ReadText(steps.textFile);
        CreateWindowA("EDIT", text.c_str(), WS_CHILD | WS_VISIBLE | ES_MULTILINE, 2, 3, 373, 1318,
                      surface, nullptr, instance, nullptr);
    }
    if (steps.controls && steps.maximised) {
        AddControls(surface, instance, 1, 0, 0, 0, 2); // the marker, agree, disagree
    }
    ShowWindow(shown, steps.maximised ? SW_SHOWMAXIMIZED : SW_SHOW);
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return 0;
}
