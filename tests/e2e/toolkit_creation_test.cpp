// The toolkit in this process: a window or control it cannot create raises an error
// that says so, instead of leaving a form to go on without it.

#include "common/error.h"
#include "ui/toolkit/application.h"
#include "ui/toolkit/control.h"
#include "ui/toolkit/form.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <functional>
#include <string>

namespace installer::ui {
namespace {

class PlainForm : public Form {
public:
    explicit PlainForm(HWND owner) {
        Create({.caption = "Probe", .clientWidth = 40, .clientHeight = 40, .owner = owner});
    }
};

class ControlOfClass : public Control {
public:
    void Create(const char* className, HWND parent) {
        CreateWindowed(className, 0, 0, {.parent = parent, .width = 10, .height = 10});
    }
};

// The error text `create` raises, or "<none>".
std::string Raised(const std::function<void()>& create) {
    try {
        create();
    } catch (const Error& error) {
        return error.Text();
    }
    return "<none>";
}

TEST(ToolkitCreation, WindowsThatCannotBeCreatedRaise) {
    platform::win32::SystemLibraries libraries;
    Application application(libraries);
    PlainForm owner(nullptr);
    ASSERT_NE(owner.Handle(), nullptr);
    EXPECT_EQ(GetWindow(PlainForm(owner.Handle()).Handle(), GW_OWNER), owner.Handle());

    HWND gone =
        CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    DestroyWindow(gone);
    EXPECT_EQ(Raised([&] { PlainForm orphan(gone); }),
              "Ein Fenster der Klasse ZandorikForm konnte nicht erzeugt werden");

    ControlOfClass control;
    EXPECT_EQ(Raised([&] { control.Create("KeineSolcheKlasse", owner.Handle()); }),
              "Ein Fenster der Klasse KeineSolcheKlasse konnte nicht erzeugt werden");
    ControlOfClass button;
    EXPECT_EQ(Raised([&] { button.Create("BUTTON", owner.Handle()); }), "<none>");
}

// The DLLs the toolkit loads late belong to their owner, not to the application
// object: what COM and the windows made from them may outlive the application.
TEST(ToolkitCreation, LateLoadedLibrariesOutliveTheApplication) {
    platform::win32::SystemLibraries libraries;
    {
        Application application(libraries);
        ASSERT_TRUE(application.UseCommonControls(ICC_BAR_CLASSES));
    }
    EXPECT_NE(GetModuleHandleA("comctl32.dll"), nullptr);
}

} // namespace
} // namespace installer::ui
