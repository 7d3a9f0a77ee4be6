// The three windows as a screen reader and a keyboard user meet them: what the
// system's accessibility interface reads of every control the keyboard reaches, the
// focus frame an option's label shows, and a whole installation with keys alone.

#include "platform/win32/com.h"
#include "tests/e2e/package.h"
#include "tests/support/expected.h"
#include "ui/control_ids.h"
#include "ui/toolkit/box_ids.h"

#include <gtest/gtest.h>
#include <oleacc.h>

#include <algorithm>
#include <map>
#include <memory>

namespace installer::e2e {
namespace {

namespace ids = ui::ids;
using platform::win32::ComPtr;

// What a screen reader says of a control.
struct Spoken {
    std::string name; // Windows-1252
    LONG role = 0;
    LONG state = 0;
};

// The state bits a person hears; focus and hot-tracking come and go with the mouse.
constexpr LONG kHeardStates = STATE_SYSTEM_CHECKED | STATE_SYSTEM_UNAVAILABLE |
                              STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_READONLY;

std::string Narrow(BSTR text) {
    const int wide = static_cast<int>(SysStringLen(text));
    const int length = WideCharToMultiByte(1252, 0, text, wide, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(1252, 0, text, wide, narrow.data(), length, nullptr, nullptr);
    return narrow;
}

// Asked as a screen reader asks: the window's client object, from another process.
Spoken Read(HWND control) {
    ComPtr<IAccessible> object;
    const HRESULT found =
        AccessibleObjectFromWindow(control, OBJID_CLIENT, __uuidof(IAccessible), object.put_void());
    if (FAILED(found) || !object) {
        throw DriverError("no accessible object for control " +
                          std::to_string(GetDlgCtrlID(control)));
    }
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    Spoken spoken;
    BSTR name = nullptr;
    if (object->get_accName(self, &name) == S_OK && name != nullptr) {
        spoken.name = Narrow(name);
        SysFreeString(name);
    }
    VARIANT value{};
    if (SUCCEEDED(object->get_accRole(self, &value)) && value.vt == VT_I4) {
        spoken.role = value.lVal;
    }
    VariantClear(&value);
    if (SUCCEEDED(object->get_accState(self, &value)) && value.vt == VT_I4) {
        spoken.state = value.lVal & kHeardStates;
    }
    VariantClear(&value);
    return spoken;
}

BOOL CALLBACK CollectTabStop(HWND hwnd, LPARAM data) {
    if (IsWindowVisible(hwnd) && (GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_TABSTOP) != 0) {
        reinterpret_cast<std::vector<HWND>*>(data)->push_back(hwnd);
    }
    return TRUE;
}

// Every visible control of `window` with a tab stop, at any depth.
std::vector<HWND> TabStops(HWND window) {
    std::vector<HWND> found;
    EnumChildWindows(window, &CollectTabStop, reinterpret_cast<LPARAM>(&found));
    return found;
}

// What a screen reader must say of each tab stop of `window`, by control identifier;
// a tab stop missing from `expected` fails too.
void ExpectSpoken(HWND window, const std::map<int, Spoken>& expected) {
    std::map<int, Spoken> heard;
    for (HWND control : TabStops(window)) {
        heard[GetDlgCtrlID(control)] = Read(control);
    }
    EXPECT_EQ(heard.size(), expected.size());
    for (const auto& [id, spoken] : heard) {
        SCOPED_TRACE("control " + std::to_string(id) + " \"" + spoken.name + "\"");
        const auto wanted = expected.find(id);
        ASSERT_NE(wanted, expected.end()) << "a tab stop nobody expected";
        EXPECT_EQ(spoken.name, wanted->second.name);
        EXPECT_EQ(spoken.role, wanted->second.role);
        EXPECT_EQ(spoken.state, wanted->second.state);
    }
}

// The pixels of `window` once it is painted and its painting has come to rest: the
// program has painted its whole window once more on request, and two reads a moment
// apart agree and show more than one colour (a label's text). A slow machine may
// still show the screen from before the window it has just shown.
std::vector<char> SettledPixels(HWND window) {
    const HWND top = GetAncestor(window, GA_ROOT);
    RedrawWindow(top, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    const auto drawn = [](const std::vector<char>& pixels) {
        for (std::size_t at = 3; at + 3 <= pixels.size(); at += 3) {
            if (!std::equal(pixels.begin(), pixels.begin() + 3, pixels.begin() + at)) {
                return true;
            }
        }
        return false;
    };
    std::vector<char> last = ScreenPixels(window);
    WaitUntil(
        [&] {
            Pause(100ms);
            std::vector<char> now = ScreenPixels(window);
            const bool same = now == last && drawn(now);
            last = std::move(now);
            return same;
        },
        "control " + std::to_string(GetDlgCtrlID(window)) + " to be painted");
    return last;
}

// Waits until `label` shows a focus frame (differs from its `plain` pixels) or not.
// When it gives up, the label's pixels are left beside the test program to look at.
void WaitFramed(HWND label, const std::vector<char>& plain, bool framed, const std::string& what,
                std::source_location where = std::source_location::current()) {
    WaitUntil([&] { return (ScreenPixels(label) != plain) == framed; }, what, kTimeout, where,
              [&] {
                  const std::vector<char> now = ScreenPixels(label);
                  std::size_t differ = 0;
                  for (std::size_t i = 0; i < std::min(now.size(), plain.size()); ++i) {
                      differ += now[i] != plain[i] ? 1 : 0;
                  }
                  RECT area{};
                  GetWindowRect(GetAncestor(label, GA_ROOT), &area);
                  const std::string file =
                      OutputFolder() + "unframed_" + std::to_string(GetDlgCtrlID(label)) + ".bmp";
                  try {
                      SaveScreenArea(area, file);
                  } catch (const DriverError&) {
                  }
                  return std::to_string(differ) + " of " + std::to_string(plain.size()) +
                         " bytes differ from the plain label; the window now: " + file;
              });
}

// Real key presses, as a person's keyboard gives them to the foreground window;
// Shift+Tab needs them, a posted key carries no Shift.
void PressKeys(HWND window, std::initializer_list<WORD> keys) {
    SetForegroundWindow(window);
    std::vector<INPUT> inputs;
    for (WORD key : keys) {
        INPUT down{};
        down.type = INPUT_KEYBOARD;
        down.ki.wVk = key;
        inputs.push_back(down);
    }
    for (auto key = std::rbegin(keys); key != std::rend(keys); ++key) {
        INPUT up{};
        up.type = INPUT_KEYBOARD;
        up.ki.wVk = *key;
        up.ki.dwFlags = KEYEVENTF_KEYUP;
        inputs.push_back(up);
    }
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// A package with two files and a shortcut in each place an option governs.
std::string Manifest(const std::string& scratch) {
    return "[Produktinformationen]\r\n"
           "Pfad=" +
           scratch +
           "Ziel\r\n"
           "[Installationsdateien]\r\n"
           "a=Tool.exe\r\n"
           "b=Install.ini\r\n"
           "[ShortCuts]\r\n"
           "aa=Tool.exe\r\nab=Tool\r\nac=\r\nad={desktop}\r\n"
           "ba=Tool.exe\r\nbb=Tool\r\nbc=\r\nbd={startmenu}\r\n";
}

class Accessibility : public ::testing::Test {
protected:
    Accessibility() : world(testing::MakeWorld(CurrentTestName())), scratch(world->Scratch()) {
        world->PutFolder(scratch + "Ziel");
        package = std::make_unique<Package>(*world, Manifest(scratch));
        world->PutFile(package->Folder() + "Tool.exe", "Werkzeug");
    }

    void StartAgreed() {
        program = package->StartAgreed();
        main = program->WaitWindow(kMainCaption);
    }

    HWND Control(int id) const { return Item(main, id); }

    // Waits for the focus on control `id` of `window`.
    void WaitFocus(HWND window, int id) const {
        WaitUntil([&] { return Focused(window) == Item(window, id); },
                  "control " + std::to_string(id) + " to have the focus");
    }

    const platform::win32::ComApartment com;
    std::unique_ptr<testing::World> world;
    std::string scratch;
    std::unique_ptr<Package> package;
    std::unique_ptr<Program> program;
    HWND main = nullptr;
};

TEST_F(Accessibility, EveryTabStopOfTheThreeWindowsHasANameARoleAndAState) {
    program = package->Start();
    const HWND licence = program->WaitWindow(kLicenceCaption);
    ExpectSpoken(
        licence,
        {{ids::kLicenceText, {"User licence", ROLE_SYSTEM_TEXT, STATE_SYSTEM_FOCUSABLE}},
         {ids::kLicenceAgree,
          {"Agree with licence", ROLE_SYSTEM_PUSHBUTTON, STATE_SYSTEM_FOCUSABLE}},
         {ids::kLicenceDisagree, {"Disagree", ROLE_SYSTEM_PUSHBUTTON, STATE_SYSTEM_FOCUSABLE}}});
    Press(Item(licence, ids::kLicenceAgree));
    WaitGone(licence);
    main = program->WaitWindow(kMainCaption);
    WaitUntil([&] { return IsWindowEnabled(main); }, "the main window to be enabled");

    constexpr LONG kBox = ROLE_SYSTEM_CHECKBUTTON;
    constexpr LONG kCanFocus = STATE_SYSTEM_FOCUSABLE;
    constexpr LONG kChecked = STATE_SYSTEM_CHECKED;
    ExpectSpoken(main,
                 {{ids::kStartMenuBox,
                   {"Entry in the start menu", kBox, kChecked | STATE_SYSTEM_UNAVAILABLE}},
                  // The label toggles the disabled box, so the keyboard reaches it in its place.
                  {ids::kStartMenuLabel, {"Entry in the start menu", kBox, kChecked | kCanFocus}},
                  {ids::kDesktopBox, {"Icon on the desktop", kBox, kChecked | kCanFocus}},
                  {ids::kQuickLaunchBox, {"Icon in quick launch bar", kBox, kCanFocus}},
                  {ids::kPathEdit, {"Installation path", ROLE_SYSTEM_TEXT, kCanFocus}},
                  {ids::kSearchButton, {"Search...", ROLE_SYSTEM_PUSHBUTTON, kCanFocus}},
                  {ids::kInstallButton, {"OK... install it!", ROLE_SYSTEM_PUSHBUTTON, kCanFocus}},
                  {ids::kAbortButton, {"Abort", ROLE_SYSTEM_PUSHBUTTON, kCanFocus}}});

    Press(Control(ids::kSearchButton));
    const HWND chooser = program->WaitWindow(kChooserCaption);
    ExpectSpoken(
        chooser,
        {{ids::kFolderTree, {"Please choose an installation path", ROLE_SYSTEM_OUTLINE, kCanFocus}},
         {ids::kFolderInstall, {"Install in the path", ROLE_SYSTEM_PUSHBUTTON, kCanFocus}},
         {ids::kFolderCreate, {"Create new folder", ROLE_SYSTEM_PUSHBUTTON, kCanFocus}}});
    PressCloseButton(chooser);
    WaitGone(chooser);
    Press(Control(ids::kAbortButton));
    EXPECT_EQ(program->WaitExit(), 0u);
}

TEST_F(Accessibility, ACheckBoxReadsCheckedAsAClickOnItsLabelTurnsIt) {
    StartAgreed();
    const struct {
        int label;
        int box;
    } options[] = {{ids::kStartMenuLabel, ids::kStartMenuBox},
                   {ids::kQuickLaunchLabel, ids::kQuickLaunchBox}};
    for (const auto& o : options) {
        SCOPED_TRACE(o.label);
        const bool before = (Read(Control(o.box)).state & STATE_SYSTEM_CHECKED) != 0;
        RECT place{};
        GetWindowRect(Control(o.label), &place);
        ClickAt(POINT{place.left + 3, (place.top + place.bottom) / 2});
        WaitUntil(
            [&] { return ((Read(Control(o.box)).state & STATE_SYSTEM_CHECKED) != 0) != before; },
            "the box to read the other state");
    }
    Press(Control(ids::kAbortButton));
    EXPECT_EQ(program->WaitExit(), 0u);
}

TEST_F(Accessibility, AnOptionsLabelShowsTheKeyboardFocusOfItsBox) {
    StartAgreed();
    const HWND startMenu = Control(ids::kStartMenuLabel);
    const HWND desktop = Control(ids::kDesktopLabel);
    const HWND quickLaunch = Control(ids::kQuickLaunchLabel);
    WaitFocus(main, ids::kStartMenuLabel);
    // Started and used with the mouse, the window shows no focus frame: the focused
    // start-menu label looks as when the focus has gone.
    Pause(300ms);
    const auto mouseStartMenu = SettledPixels(startMenu);
    const auto plainDesktop = SettledPixels(desktop);
    const auto plainQuickLaunch = SettledPixels(quickLaunch);

    PostKey(Focused(main), VK_TAB);
    WaitFocus(main, ids::kDesktopBox);
    WaitFramed(desktop, plainDesktop, true, "the desktop label to show the focus");
    WaitFramed(startMenu, mouseStartMenu, false, "the start-menu label as before");

    PostKey(Focused(main), VK_TAB);
    WaitFocus(main, ids::kQuickLaunchBox);
    WaitFramed(quickLaunch, plainQuickLaunch, true, "the quick-launch label to show the focus");
    WaitFramed(desktop, plainDesktop, false, "the desktop label as before");
    // The picture for people who cannot run the test.
    RECT window{};
    GetWindowRect(main, &window);
    EXPECT_NO_THROW(SaveScreenArea(window, OutputFolder() + "focused_option_label.bmp"));

    // And back with Shift+Tab.
    PressKeys(main, {VK_SHIFT, VK_TAB});
    WaitFocus(main, ids::kDesktopBox);
    WaitFramed(desktop, plainDesktop, true, "the desktop label to show the focus again");
    WaitFramed(quickLaunch, plainQuickLaunch, false, "the quick-launch label as before");
    PressKeys(main, {VK_SHIFT, VK_TAB});
    WaitFocus(main, ids::kStartMenuLabel);
    WaitFramed(startMenu, mouseStartMenu, true, "the start-menu label to show the focus");

    Press(Control(ids::kAbortButton));
    EXPECT_EQ(program->WaitExit(), 0u);
}

TEST_F(Accessibility, TheWholeInstallWorksWithKeysAlone) {
    program = package->Start();
    const HWND licence = program->WaitWindow(kLicenceCaption);
    // The licence text has the focus; Tab goes to the agree button, Enter presses it.
    WaitFocus(licence, ids::kLicenceText);
    PostKey(Focused(licence), VK_TAB);
    WaitFocus(licence, ids::kLicenceAgree);
    PostKey(Focused(licence), VK_RETURN);
    WaitGone(licence);
    main = program->WaitWindow(kMainCaption);

    // Space on each option: the start menu (through its label), the desktop and the
    // quick launch bar each turn over.
    WaitFocus(main, ids::kStartMenuLabel);
    const auto space = [&](int box, bool checked) {
        PostKey(Focused(main), VK_SPACE);
        WaitUntil([&] { return IsChecked(Control(box)) == checked; },
                  "box " + std::to_string(box) + " to turn over");
    };
    space(ids::kStartMenuBox, false);
    PostKey(Focused(main), VK_TAB);
    WaitFocus(main, ids::kDesktopBox);
    space(ids::kDesktopBox, false);
    PostKey(Focused(main), VK_TAB);
    WaitFocus(main, ids::kQuickLaunchBox);
    space(ids::kQuickLaunchBox, true);
    space(ids::kQuickLaunchBox, false);

    // "Search...": the chooser opens at the manifest's folder; Left goes to its
    // parent, Enter takes it, and a new folder is made there with the keys.
    PostKey(Focused(main), VK_TAB);
    WaitFocus(main, ids::kPathEdit);
    PostKey(Focused(main), VK_TAB);
    WaitFocus(main, ids::kSearchButton);
    PostKey(Focused(main), VK_RETURN);
    // Esc closes the chooser as its close button does; Enter opens it again.
    const HWND first = program->WaitWindow(kChooserCaption);
    WaitFocus(first, ids::kFolderTree);
    PostKey(Focused(first), VK_ESCAPE);
    WaitGone(first);
    WaitFocus(main, ids::kSearchButton);
    EXPECT_EQ(Text(Control(ids::kPathEdit)), scratch + "Ziel\\");
    PostKey(Focused(main), VK_RETURN);
    const HWND chooser = program->WaitWindow(kChooserCaption);
    WaitFocus(chooser, ids::kFolderTree);
    RemoteTree tree(*program, Item(chooser, ids::kFolderTree));
    WaitUntil([&] { return tree.ItemText(tree.Selection()) == "Ziel"; }, "the manifest's folder");
    PostKey(Focused(chooser), VK_LEFT); // collapses it
    PostKey(Focused(chooser), VK_LEFT); // to its parent
    const std::string parent = scratch.substr(0, scratch.size() - 1);
    const std::string parentName = parent.substr(parent.rfind('\\') + 1);
    WaitUntil([&] { return tree.ItemText(tree.Selection()) == parentName; }, "the parent");
    PostKey(Focused(chooser), VK_RETURN);
    PostKey(Focused(chooser), VK_TAB);
    WaitFocus(chooser, ids::kFolderInstall);
    PostKey(Focused(chooser), VK_TAB);
    WaitFocus(chooser, ids::kFolderCreate);
    PostKey(Focused(chooser), VK_RETURN);
    const HWND ask = program->WaitBox();
    for (char c : std::string("Neu")) {
        PostMessageA(Focused(ask), WM_CHAR, static_cast<unsigned char>(c), 1);
    }
    WaitUntil([&] { return Text(Focused(ask)) == "Neu"; }, "the name to be typed");
    PostKey(Focused(ask), VK_RETURN);
    WaitGone(ask);
    WaitUntil([&] { return tree.ItemText(tree.Selection()) == "Neu"; }, "the new folder");
    WaitFocus(chooser, ids::kFolderTree);
    PostKey(Focused(chooser), VK_TAB);
    WaitFocus(chooser, ids::kFolderInstall);
    PostKey(Focused(chooser), VK_RETURN);
    WaitGone(chooser);
    // A folder the tree was opened at ends in a backslash.
    const std::string target = scratch + "Neu\\";
    WaitUntil([&] { return Text(Control(ids::kPathEdit)) == target; }, "the chosen folder");

    // On to "&OK... install it!" and Enter; every box is answered with Enter.
    WaitFocus(main, ids::kSearchButton);
    PostKey(Focused(main), VK_TAB);
    WaitFocus(main, ids::kInstallButton);
    PostKey(Focused(main), VK_RETURN);
    const auto answer = [&] {
        const HWND box = program->WaitBox();
        std::string text = Text(Item(box, ids::kBoxText));
        PostKey(Focused(box), VK_RETURN);
        WaitGone(box);
        return text;
    };
    EXPECT_EQ(answer(), "FileLink");
    EXPECT_EQ(answer(), "FileLink");
    EXPECT_EQ(answer(), testing::expected::kInstallFarewell);
    EXPECT_EQ(program->WaitExit(), 0u);

    EXPECT_EQ(world->FileContent(target + "Tool.exe"), "Werkzeug");
    EXPECT_FALSE(world->LinkAt(package->Desktop() + "Tool.lnk")) << "desktop turned off";
    EXPECT_FALSE(world->StoredName(package->Programs() + "Zandorik")) << "start menu turned off";
}

} // namespace
} // namespace installer::e2e
