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
#include <functional>
#include <optional>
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
ComPtr<IAccessible> ObjectOf(HWND control) {
    ComPtr<IAccessible> object;
    const HRESULT found =
        AccessibleObjectFromWindow(control, OBJID_CLIENT, __uuidof(IAccessible), object.put_void());
    if (FAILED(found) || !object) {
        throw DriverError("no accessible object for control " +
                          std::to_string(GetDlgCtrlID(control)));
    }
    return object;
}

VARIANT Child(LONG id) {
    VARIANT child{};
    child.vt = VT_I4;
    child.lVal = id;
    return child;
}

// The name of child `id` of `object` (CHILDID_SELF for the object itself), or
// nothing when the object gives none.
std::optional<std::string> NameOf(IAccessible& object, LONG id) {
    BSTR name = nullptr;
    if (object.get_accName(Child(id), &name) != S_OK || name == nullptr) {
        return std::nullopt;
    }
    std::string narrow = Narrow(name);
    SysFreeString(name);
    return narrow;
}

// What a screen reader's "activate" would do to the control, in its words.
std::string DefaultAction(HWND control) {
    BSTR action = nullptr;
    if (ObjectOf(control)->get_accDefaultAction(Child(CHILDID_SELF), &action) != S_OK ||
        action == nullptr) {
        return "<none>";
    }
    std::string narrow = Narrow(action);
    SysFreeString(action);
    return narrow;
}

Spoken Read(HWND control) {
    const ComPtr<IAccessible> object = ObjectOf(control);
    const VARIANT self = Child(CHILDID_SELF);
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

// The system's setting to show keyboard cues always, as the programs this test
// starts find it; the setting from before comes back afterwards. Wine has it on by
// default, a fresh Windows off.
class KeyboardCuesSetting {
public:
    explicit KeyboardCuesSetting(bool always) {
        SystemParametersInfoA(SPI_GETKEYBOARDCUES, 0, &before_, 0);
        Set(always);
    }
    ~KeyboardCuesSetting() { Set(before_ != FALSE); }
    KeyboardCuesSetting(const KeyboardCuesSetting&) = delete;
    KeyboardCuesSetting& operator=(const KeyboardCuesSetting&) = delete;

    static void Set(bool always) {
        SystemParametersInfoA(SPI_SETKEYBOARDCUES, 0,
                              reinterpret_cast<void*>(static_cast<INT_PTR>(always ? 1 : 0)), 0);
    }

private:
    BOOL before_ = FALSE;
};

// The state changes a program announces, as a screen reader's hook hears them (on
// this thread, while it waits).
class StateChanges {
public:
    explicit StateChanges(DWORD processId)
        : hook_(SetWinEventHook(EVENT_OBJECT_STATECHANGE, EVENT_OBJECT_STATECHANGE, nullptr, &Heard,
                                processId, 0, WINEVENT_OUTOFCONTEXT)) {
        if (hook_ == nullptr) {
            throw DriverError("no hook for state changes");
        }
    }
    ~StateChanges() {
        UnhookWinEvent(hook_);
        heard_.clear();
    }
    StateChanges(const StateChanges&) = delete;
    StateChanges& operator=(const StateChanges&) = delete;

    void Forget() {
        Pump();
        heard_.clear();
    }
    // Waits until the client object of `window` has announced a change.
    void WaitFor(HWND window, const std::string& what,
                 std::source_location where = std::source_location::current()) {
        WaitUntil(
            [&] {
                Pump();
                return std::find(heard_.begin(), heard_.end(), window) != heard_.end();
            },
            what, kTimeout, where);
    }

private:
    static void Pump() {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageA(&message);
        }
    }
    static void CALLBACK Heard(HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG child, DWORD,
                               DWORD) {
        if (object == OBJID_CLIENT && child == CHILDID_SELF) {
            heard_.push_back(window);
        }
    }

    static inline std::vector<HWND> heard_;
    HWINEVENTHOOK hook_;
};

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

    // A mouse user's Windows, unless a test says otherwise.
    KeyboardCuesSetting cues{false};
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
    // quick launch bar each change state.
    WaitFocus(main, ids::kStartMenuLabel);
    const auto space = [&](int box, bool checked) {
        PostKey(Focused(main), VK_SPACE);
        WaitUntil([&] { return IsChecked(Control(box)) == checked; },
                  "box " + std::to_string(box) + " to change state");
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

// Whether the start-menu label, which has the focus as the main window opens, shows
// the focus frame then: its pixels differ from those it shows once Tab has taken the
// focus on.
bool FramedAtArrival(HWND main) {
    const HWND label = Item(main, ids::kStartMenuLabel);
    WaitUntil([&] { return Focused(main) == label; }, "the start-menu label's focus");
    Pause(300ms);
    const auto arrival = SettledPixels(label);
    PostKey(Focused(main), VK_TAB);
    WaitUntil([&] { return Focused(main) == Item(main, ids::kDesktopBox); }, "the desktop box");
    return SettledPixels(label) != arrival;
}

// However the user left the licence, the main window shows its first focus as the
// user's last input asks: the keyboard, or the setting to show keyboard cues always.
TEST_F(Accessibility, TheMainWindowShowsItsFirstFocusToAUserWhoCameByKeyboard) {
    const auto toAgree = [&](HWND licence) {
        WaitFocus(licence, ids::kLicenceText);
        PostKey(Focused(licence), VK_TAB);
        WaitFocus(licence, ids::kLicenceAgree);
    };
    const auto click = [&](HWND licence) {
        const HWND agree = Item(licence, ids::kLicenceAgree);
        RECT place{};
        WaitUntil(
            [&] {
                RECT area{};
                GetWindowRect(GetParent(agree), &area);
                GetWindowRect(agree, &place);
                return place.top >= area.top && place.bottom <= area.bottom;
            },
            "the agree button to be scrolled into view");
        ClickAt(POINT{(place.left + place.right) / 2, (place.top + place.bottom) / 2});
    };
    const struct {
        const char* way;
        std::function<void(HWND)> agree;
        bool cuesAlways;
        bool framed;
    } ways[] = {
        {"Tab and Enter",
         [&](HWND licence) {
             toAgree(licence);
             PostKey(Focused(licence), VK_RETURN);
         },
         false, true},
        {"Alt+A",
         [&](HWND licence) {
             WaitFocus(licence, ids::kLicenceText);
             PressKeys(licence, {VK_MENU, 'A'});
         },
         false, true},
        {"Tab, then a click",
         [&](HWND licence) {
             toAgree(licence);
             click(licence);
         },
         false, false},
        {"Tab, then a click, with keyboard cues always on",
         [&](HWND licence) {
             toAgree(licence);
             click(licence);
         },
         true, true},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        KeyboardCuesSetting::Set(w.cuesAlways);
        program = package->Start();
        const HWND licence = program->WaitWindow(kLicenceCaption);
        w.agree(licence);
        WaitGone(licence);
        main = program->WaitWindow(kMainCaption);
        WaitUntil([&] { return IsWindowEnabled(main); }, "the main window to be enabled");
        EXPECT_EQ(FramedAtArrival(main), w.framed);
        Press(Control(ids::kAbortButton));
        EXPECT_EQ(program->WaitExit(), 0u);
    }
}

// A screen reader that moves the focus (a "focus this" of its user) shows it, as a key
// would.
TEST_F(Accessibility, AScreenReaderMovingTheFocusShowsIt) {
    StartAgreed();
    WaitFocus(main, ids::kStartMenuLabel);
    const HWND desktop = Control(ids::kDesktopLabel);
    const auto plain = SettledPixels(desktop);
    EXPECT_EQ(
        ObjectOf(Control(ids::kDesktopBox))->accSelect(SELFLAG_TAKEFOCUS, Child(CHILDID_SELF)),
        S_OK);
    WaitFocus(main, ids::kDesktopBox);
    WaitFramed(desktop, plain, true, "the desktop label to show the focus");
    Press(Control(ids::kAbortButton));
    EXPECT_EQ(program->WaitExit(), 0u);
}

// A screen reader hears each option's new state: the box and the label that stands
// for it or shows it announce the change, whether the label was clicked or the box
// got Space.
TEST_F(Accessibility, EveryOptionAnnouncesItsNewState) {
    StartAgreed();
    StateChanges changes(program->Id());
    const struct {
        int label;
        int box;
    } options[] = {{ids::kStartMenuLabel, ids::kStartMenuBox},
                   {ids::kDesktopLabel, ids::kDesktopBox},
                   {ids::kQuickLaunchLabel, ids::kQuickLaunchBox}};
    for (const auto& o : options) {
        SCOPED_TRACE(o.label);
        changes.Forget();
        const bool before = IsChecked(Control(o.box));
        RECT place{};
        GetWindowRect(Control(o.label), &place);
        ClickAt(POINT{place.left + 3, (place.top + place.bottom) / 2});
        WaitUntil([&] { return IsChecked(Control(o.box)) != before; }, "the box to change state");
        changes.WaitFor(Control(o.box), "the box to announce its state");
        changes.WaitFor(Control(o.label), "its label to announce it");
    }
    WaitFocus(main, ids::kStartMenuLabel);
    PostKey(Focused(main), VK_TAB);
    WaitFocus(main, ids::kDesktopBox);
    changes.Forget();
    PostKey(Focused(main), VK_SPACE);
    changes.WaitFor(Control(ids::kDesktopBox), "the desktop box to announce Space");
    changes.WaitFor(Control(ids::kDesktopLabel), "its label to announce it");
    Press(Control(ids::kAbortButton));
    EXPECT_EQ(program->WaitExit(), 0u);
}

// The start-menu label stands for its disabled box: a screen reader's "activate" turns
// the box over, in a check box's words.
TEST_F(Accessibility, TheStartMenuLabelsDefaultActionTurnsItsBoxOver) {
    StartAgreed();
    StateChanges changes(program->Id());
    const HWND label = Control(ids::kStartMenuLabel);
    const HWND box = Control(ids::kStartMenuBox);
    for (const bool checked : {false, true}) {
        SCOPED_TRACE(checked ? "to checked" : "to unchecked");
        EXPECT_EQ(DefaultAction(label), checked ? "Check" : "Uncheck");
        changes.Forget();
        EXPECT_EQ(ObjectOf(label)->accDoDefaultAction(Child(CHILDID_SELF)), S_OK);
        WaitUntil([&] { return IsChecked(box) == checked; }, "the box to change state");
        changes.WaitFor(label, "the label to announce its state");
    }
    Press(Control(ids::kAbortButton));
    EXPECT_EQ(program->WaitExit(), 0u);
}

// Space held on the start-menu label: the key repeats, and the box changes state once,
// when it is released, as a check box does.
TEST_F(Accessibility, AHeldSpaceTurnsTheStartMenuBoxOverOnceOnRelease) {
    StartAgreed();
    WaitFocus(main, ids::kStartMenuLabel);
    const HWND label = Control(ids::kStartMenuLabel);
    const HWND box = Control(ids::kStartMenuBox);
    const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyA(VK_SPACE, MAPVK_VK_TO_VSC)) << 16;
    constexpr LPARAM kRepeat = LPARAM{1} << 30;
    PostMessageA(label, WM_KEYDOWN, VK_SPACE, 1 | scan);
    PostMessageA(label, WM_KEYDOWN, VK_SPACE, 1 | scan | kRepeat);
    PostMessageA(label, WM_KEYDOWN, VK_SPACE, 1 | scan | kRepeat);
    Pause(300ms);
    EXPECT_TRUE(IsChecked(box)) << "changed state before the key was released";
    PostMessageA(label, WM_KEYUP, VK_SPACE, 1 | scan | (LPARAM{3} << 30));
    WaitUntil([&] { return !IsChecked(box); }, "the box to change state");
    Pause(300ms);
    EXPECT_FALSE(IsChecked(box)) << "changed state more than once";
    Press(Control(ids::kAbortButton));
    EXPECT_EQ(program->WaitExit(), 0u);
}

// The tree's own words are its name and role alone: its entries are read as what
// they are, never with the tree's name.
TEST_F(Accessibility, TheTreesEntriesAreNotReadAsTheTree) {
    StartAgreed();
    Press(Control(ids::kSearchButton));
    const HWND chooser = program->WaitWindow(kChooserCaption);
    const ComPtr<IAccessible> tree = ObjectOf(Item(chooser, ids::kFolderTree));
    const std::string treeName = "Please choose an installation path";
    ASSERT_EQ(NameOf(*tree.get(), CHILDID_SELF), treeName);
    for (LONG id = 1; id <= 3; ++id) {
        SCOPED_TRACE(id);
        EXPECT_NE(NameOf(*tree.get(), id), treeName);
        VARIANT role{};
        if (SUCCEEDED(tree->get_accRole(Child(id), &role)) && role.vt == VT_I4) {
            EXPECT_NE(role.lVal, ROLE_SYSTEM_OUTLINE);
        }
        VariantClear(&role);
    }
    PressCloseButton(chooser);
    WaitGone(chooser);
    Press(Control(ids::kAbortButton));
    EXPECT_EQ(program->WaitExit(), 0u);
}

} // namespace
} // namespace installer::e2e
