// The toolkit's one way to take over a system control's messages, in this process:
// the control's handler sees them first, the window's own procedure gets the rest,
// and the window keeps working after its wrapper is gone.

#include "ui/toolkit/application.h"
#include "ui/toolkit/control.h"
#include "ui/toolkit/form.h"

#include <gtest/gtest.h>

#include <memory>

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

} // namespace
} // namespace installer::ui
