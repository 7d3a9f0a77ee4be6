// The toolkit's one way to take over a system control's messages, in this process:
// the control's handler sees them first, the window's own procedure gets the rest,
// and the window keeps working after its wrapper is gone.

#include "platform/win32/unique_handle.h"
#include "ui/toolkit/application.h"
#include "ui/toolkit/control.h"
#include "ui/toolkit/form.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace installer::ui {
namespace {

constexpr UINT kAnswered = WM_APP + 1; // the handler answers it with 42

class PlainForm : public Form {
public:
    PlainForm() { Create({.caption = "Probe", .clientWidth = 100, .clientHeight = 40}); }
};

class HandledEdit : public Control {
public:
    void Create(HWND parent) {
        CreateWindowed("EDIT", 0, 0, {.parent = parent, .width = 80, .height = 20});
        editProc_ = GetWindowLongPtrA(Handle(), GWLP_WNDPROC);
        Subclass();
    }
    LONG_PTR EditProc() const { return editProc_; }

private:
    bool OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
        if (message == kAnswered) {
            result = 42;
            return true;
        }
        return Control::OnWindowMessage(message, wParam, lParam, result);
    }

    LONG_PTR editProc_ = 0;
};

// Another program's subclass laid over ours, as a tooltip lays its own.
WNDPROC under = nullptr;
LRESULT CALLBACK LaidOver(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return CallWindowProcA(under, hwnd, message, wParam, lParam);
}

// The edit box's own answer: what the limit is. The default procedure knows no
// limit and answers 0.
LRESULT Limit(HWND edit) {
    return SendMessageA(edit, EM_GETLIMITTEXT, 0, 0);
}

// A form with an edit box of ours in it, whose limit is 7 characters.
class ToolkitSubclass : public testing::Test {
protected:
    ToolkitSubclass() {
        edit_->Create(form_.Handle());
        window_ = edit_->Handle();
        SendMessageA(window_, EM_LIMITTEXT, 7, 0);
    }

    platform::win32::SystemLibraries libraries_;
    Application application_{libraries_};
    PlainForm form_;
    std::unique_ptr<HandledEdit> edit_ = std::make_unique<HandledEdit>();
    HWND window_ = nullptr;
};

TEST_F(ToolkitSubclass, TheHandlerComesFirstAndTheWindowsOwnProcedureGetsTheRest) {
    EXPECT_EQ(SendMessageA(window_, kAnswered, 0, 0), 42);
    EXPECT_EQ(Limit(window_), 7);
}

TEST_F(ToolkitSubclass, TheWindowGetsItsProcedureBackWhenTheWrapperGoes) {
    const LONG_PTR editProc = edit_->EditProc();
    edit_.reset();
    EXPECT_EQ(GetWindowLongPtrA(window_, GWLP_WNDPROC), editProc);
    EXPECT_EQ(SendMessageA(window_, kAnswered, 0, 0), 0);
    EXPECT_EQ(Limit(window_), 7);
}

// Under a later subclass ours cannot be taken out of the chain: it passes every
// message on to the edit box's own procedure, up to the window's destruction.
TEST_F(ToolkitSubclass, UnderALaterSubclassTheWindowStillGetsItsOwnProcedure) {
    under = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&LaidOver)));
    edit_.reset();
    EXPECT_EQ(GetWindowLongPtrA(window_, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&LaidOver));
    EXPECT_EQ(SendMessageA(window_, kAnswered, 0, 0), 0);
    EXPECT_EQ(Limit(window_), 7);
    EXPECT_TRUE(DestroyWindow(window_));
}

// An edit box of ours with a sunken edge around it (drawn outside its client area)
// and its twin left to the system, one above the other.
class FramedEdit : public Control {
public:
    void Create(HWND parent) {
        CreateWindowed("EDIT", 0, WS_EX_CLIENTEDGE, {.parent = parent, .width = 80, .height = 20});
        Subclass();
    }
};

class TwoEditsForm : public Form {
public:
    TwoEditsForm() { Create({.caption = "Frames", .clientWidth = 100, .clientHeight = 60}); }
};

// The context of a whole window, its frame included.
class WholeWindowDc {
public:
    explicit WholeWindowDc(HWND window) : window_(window), dc_(GetWindowDC(window)) {}
    ~WholeWindowDc() { ReleaseDC(window_, dc_); }
    WholeWindowDc(const WholeWindowDc&) = delete;
    WholeWindowDc& operator=(const WholeWindowDc&) = delete;
    HDC get() const { return dc_; }

private:
    HWND window_;
    HDC dc_;
};

constexpr COLORREF kMarker = RGB(255, 0, 255); // a colour the system never draws

// The frame's outer pixels (top row, left column) after the whole window was filled
// with the marker and then had its frame and client painted again.
std::vector<COLORREF> RepaintedFrame(HWND control) {
    RECT place{};
    GetWindowRect(control, &place);
    const int width = place.right - place.left;
    const int height = place.bottom - place.top;
    const WholeWindowDc dc(control);
    const RECT whole{0, 0, width, height};
    const platform::win32::UniqueBrush marker(CreateSolidBrush(kMarker));
    FillRect(dc.get(), &whole, marker.get());
    RedrawWindow(control, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ERASE | RDW_UPDATENOW);
    std::vector<COLORREF> pixels;
    for (int x = 0; x < width; ++x) {
        pixels.push_back(GetPixel(dc.get(), x, 0));
    }
    for (int y = 0; y < height; ++y) {
        pixels.push_back(GetPixel(dc.get(), 0, y));
    }
    return pixels;
}

// Controls without a frame skip the system's non-client painting; one with a frame
// must still get it drawn, as the same control without our handler does.
TEST(ToolkitFrame, AFramedControlOfOursGetsTheFrameTheSystemDraws) {
    platform::win32::SystemLibraries libraries;
    Application application{libraries};
    TwoEditsForm form;
    FramedEdit ours;
    ours.Create(form.Handle());
    const HWND theirs =
        CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "", WS_CHILD | WS_VISIBLE, 0, 30, 80, 20,
                        form.Handle(), nullptr, application.Instance(), nullptr);
    ASSERT_NE(theirs, nullptr);
    SendMessageA(theirs, WM_SETFONT, reinterpret_cast<WPARAM>(application.DefaultFont()), FALSE);
    form.Show();
    UpdateWindow(form.Handle());

    // The edge lies outside the client area, where the system's painting draws it.
    RECT window{};
    RECT client{};
    GetWindowRect(ours.Handle(), &window);
    GetClientRect(ours.Handle(), &client);
    ASSERT_GT(window.right - window.left, client.right);

    const std::vector<COLORREF> system = RepaintedFrame(theirs);
    const std::vector<COLORREF> toolkit = RepaintedFrame(ours.Handle());
    // Pixels can be read (the window has its surface) and the system drew over the
    // marker: the comparison below means something.
    ASSERT_FALSE(system.empty());
    EXPECT_EQ(std::count(system.begin(), system.end(), CLR_INVALID), 0);
    EXPECT_EQ(std::count(system.begin(), system.end(), kMarker), 0);
    EXPECT_EQ(toolkit, system);
}

} // namespace
} // namespace installer::ui
