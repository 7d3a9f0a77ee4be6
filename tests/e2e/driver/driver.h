#pragma once

// Drives a program's windows from another process, as a person would: finds its
// windows and boxes, reads their texts as bytes, presses buttons, types, clicks tree
// entries and sends keys. Every wait ends after a timeout with a DriverError that
// says what was awaited, so that a test fails instead of hanging.

#include "platform/win32/unique_handle.h"

#include <windows.h>
#include <commctrl.h>

#include <chrono>
#include <functional>
#include <source_location>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace installer::e2e {

using namespace std::chrono_literals;

inline constexpr std::chrono::milliseconds kTimeout = 10s;

// How many times slower than an ordinary machine this one runs programs: the whole
// number in the environment variable INSTALLER_TEST_SLOWDOWN, 1 without it (an
// emulated machine is several times slower). Every time the driver allows for
// something to happen is stretched by it, and so is every pause that gives a wrong
// reaction room to show: a slow machine checks no less than a fast one.
int Slowdown();
std::chrono::milliseconds Stretched(std::chrono::milliseconds time);
// A time for SendMessageTimeout and the Wait functions, stretched.
DWORD StretchedMs(std::chrono::milliseconds time);
// Sleeps `time`, stretched.
void Pause(std::chrono::milliseconds time);

struct DriverError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Raises DriverError with `message`; inside a GoogleTest test it first records the
// message as a failure at `where`, with the test's scoped traces.
[[noreturn]] void GiveUp(const std::string& message, std::source_location where);

// Polls `condition` until it holds, for `timeout` stretched; raises DriverError naming
// `what` otherwise, with what `seen` says about the moment it gave up (when given).
void WaitUntil(const std::function<bool()>& condition, std::string_view what,
               std::chrono::milliseconds timeout = kTimeout,
               std::source_location where = std::source_location::current(),
               const std::function<std::string()>& seen = {});

// Starts a process as CreateProcessA does (`exe` may be null); gives up at `where`
// with the command line and the error when it cannot be started.
PROCESS_INFORMATION StartProcess(const char* exe, std::string commandLine, bool inheritHandles,
                                 const STARTUPINFOA& startup, const char* folder,
                                 std::source_location where);

// A running program; killed when the object goes away, unless it has ended.
class Program {
public:
    Program(const std::string& exe, const std::vector<std::string>& arguments,
            const std::string& folder,
            std::source_location where = std::source_location::current());
    // A program that something else started (a batch file, say).
    explicit Program(DWORD processId);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    DWORD Id() const { return id_; }
    HANDLE Process() const { return process_.get(); }

    // Its visible top-level window with this caption.
    HWND WaitWindow(std::string_view caption,
                    std::source_location where = std::source_location::current()) const;
    // Its one visible, enabled dialog or message box (class #32770). Boxes disable
    // their owners, so only the box the user can act on is found.
    HWND WaitBox(std::source_location where = std::source_location::current()) const;
    // Its visible top-level windows right now.
    std::vector<HWND> Windows() const;

    // Waits for the program to end and returns its exit code.
    DWORD WaitExit(std::chrono::milliseconds timeout = kTimeout,
                   std::source_location where = std::source_location::current());

private:
    platform::win32::UniqueKernelHandle process_;
    DWORD id_ = 0;
};

// The visible top-level windows of a process right now.
std::vector<HWND> VisibleWindowsOf(DWORD processId);
// The base names of the modules loaded in `process`, in lower case and sorted;
// raises when they cannot be listed.
std::vector<std::string> LoadedModules(HANDLE process);
// A host path as Wine sees it: the host's root is drive Z:, separators are backslashes.
std::string WindowsPath(std::string hostPath);

// A running process of that file name (without its folder) that `ancestor` started,
// itself or through the processes it started; 0 when there is none. Only descendants
// count: another program of the same name may still be running, or just ending.
DWORD FindProcess(std::string_view exeName, DWORD ancestor);

// The window's text as the bytes the program holds (Windows-1252 stays so); empty
// for a window that has gone. Gives up when the program does not answer in time.
std::string Text(HWND window, std::source_location where = std::source_location::current());
std::string ClassOf(HWND window);
// The control with this identifier, at any depth; raises when there is none.
HWND Item(HWND parent, int id);
// Waits until the window and its top-level window are enabled, then clicks, and
// returns once the program has taken the click (or is in a box it opened).
void Press(HWND button, std::source_location where = std::source_location::current());
// Presses the button `id` of `box` and waits until the box has gone.
void Answer(HWND box, int id, std::source_location where = std::source_location::current());
void WaitGone(HWND window, std::source_location where = std::source_location::current());
// Replaces the edit's text by typing `text` into it, character by character.
void Type(HWND edit, std::string_view text);
// A key press (down and up) posted to `window`, through the program's own loop.
void PostKey(HWND window, WORD key);
// Alt+letter, as the program's loop sees it when a person presses it.
void PostAltKey(HWND window, char letter);
// The close button of a window's caption.
void PressCloseButton(HWND window);
// Real mouse input at places of the screen, as a person's hand gives it: the
// program sees the buttons and moves where the cursor is.
POINT OnScreen(HWND window, POINT client);
void MoveMouse(POINT screen);
void ClickAt(POINT screen, bool right = false);
// Presses a button at `from`, moves to `to` in steps and releases it there.
void Drag(POINT from, POINT to, bool right = false);
bool IsChecked(HWND box);
// For a failure message: the window a click at `screen` reaches (class, id, place),
// its top-level window, and the state of that window's thread (active, focus,
// capture, a move or menu loop), as the system sees them now.
std::string UnderPoint(POINT screen);
// What the screen shows inside `area`, saved as a 24-bit .bmp.
void SaveScreenArea(RECT area, const std::string& file);
// What the screen shows of `window` now, pixel by pixel (rows of 24-bit colours).
std::vector<char> ScreenPixels(HWND window);
// The control with the keyboard focus in the program's thread.
HWND Focused(HWND anyWindowOfTheThread);

// A tree view in another process. Item texts and places live in the program's
// memory, so they are read through a buffer allocated there.
class RemoteTree {
public:
    RemoteTree(const Program& program, HWND tree);

    HTREEITEM Top() const;
    HTREEITEM Selection() const;
    std::vector<HTREEITEM> Children(HTREEITEM item) const;
    std::vector<std::string> ChildTexts(HTREEITEM item) const;
    std::string ItemText(HTREEITEM item) const;
    bool Expanded(HTREEITEM item) const;
    // The child with this text; raises when the entry is not there.
    HTREEITEM Child(HTREEITEM parent, std::string_view text) const;

    // A left click on the entry's name; waits until it is highlighted.
    void ClickName(HTREEITEM item) const;
    // A click on the entry's expand button; waits until it is expanded.
    void ClickExpandButton(HTREEITEM item) const;
    // A point of the entry's row where the tree's hit test reports `part`
    // (TVHT_ONITEMBUTTON, TVHT_ONITEMICON, TVHT_ONITEMLABEL, TVHT_ONITEMRIGHT), in
    // the tree's coordinates.
    POINT PointOn(HTREEITEM item, UINT part) const;
    // A left click (button down and up) at a point of the tree.
    void Click(POINT point) const;
    // From the top entry along the texts, expanding with the buttons where needed.
    HTREEITEM Open(const std::vector<std::string>& texts) const;

private:
    RECT ItemRect(HTREEITEM item, bool textOnly) const;
    UINT HitTest(POINT point) const;
    LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) const;

    HANDLE process_;
    HWND tree_;
};

// This test's scratch folder C:\installer-tests\<name>\ (ending in a backslash),
// empty when the test starts and removed with everything in it afterwards.
class ScratchFolder {
public:
    explicit ScratchFolder(std::string_view name);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

void MakeFolders(std::string_view path); // with any missing folders above it
bool FolderExists(std::string_view path);
void RemoveTree(std::string_view path);
// The Install.exe the build made.
std::string BuiltInstaller();
// The folder beside the running test program (ending in a backslash).
std::string ProgramFolder();
// Where a test keeps what it wrote for a person to look at, such as screenshots (ending
// in a backslash): the one folder of the build that the tests write into.
std::string OutputFolder();
// "Suite.Name" of the running test.
std::string CurrentTestName();

} // namespace installer::e2e
