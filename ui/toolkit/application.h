#pragma once

// The application object: one per process. It owns what every window shares (the
// default font), runs the message loop with keyboard navigation (Tab between
// controls, Enter for the default button, Esc for the cancel button, Alt+letter for
// a control's mnemonic) and the nested loops of modal windows. Its own window holds
// the program's place on the task bar.

#include "platform/win32/library.h"
#include "platform/win32/unique_handle.h"
#include "ui/toolkit/application_window.h"

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

namespace installer::ui {

class Form;

class Application {
public:
    // Late-loaded system DLLs come from `libraries`, which its owner makes before COM
    // and this object, so that they stay loaded until both are gone. Raises when its
    // window cannot be created.
    explicit Application(platform::win32::SystemLibraries& libraries);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The one application object; the toolkit needs it for the title and font.
    static Application& Current();

    HINSTANCE Instance() const { return instance_; }
    // Shown on the task bar and as the caption of the information and error boxes.
    const std::string& Title() const { return title_; }
    void SetTitle(std::string_view title);
    // The program's icon on the task bar (borrowed; a shared icon from the resources).
    void SetIcon(HICON icon) { window_.SetIcon(icon); }

    // The window that owns the forms: the program's one button on the task bar.
    HWND Handle() const { return window_.Handle(); }
    // Puts the program on the task bar; its first form shown does so.
    void ShowTaskButton() { window_.Show(); }
    // Hides every form until the user restores the program from the task bar.
    void Minimise() { window_.Minimise(); }
    // MS Sans Serif, 11 pixels: the default font of forms and boxes.
    HFONT DefaultFont() const { return font_.get(); }

    // A system DLL that only some windows need, loaded when the first of them is made;
    // null when it cannot be loaded, and the feature that asked stays off. The error
    // box tells the user the first time a DLL is found missing.
    const platform::win32::Library* SystemLibrary(std::string_view name);
    // The same without the error box, for a request made while another program waits
    // for the answer (a screen reader's question), when no box may open.
    const platform::win32::Library* SystemLibraryWithoutBox(std::string_view name);
    // Loads the common controls when a window first needs them and registers
    // `classes` (ICC_ flags); false when they cannot be loaded (see SystemLibrary).
    // Raises when the classes cannot be registered.
    bool UseCommonControls(DWORD classes);

    // Whether the focus marks show in every window of the program: the last input
    // was the keyboard's (a screen reader moving the focus counts as such), or the
    // user has asked the system to show keyboard cues always. A mouse user sees none.
    bool ShowsKeyboardCues() const;
    // Input from the keyboard or the mouse: the windows show or hide their focus marks
    // when that changes what they show.
    void NoteInput(bool keyboard);

    // The window the boxes belong to: the active window of this thread, if any, but
    // never the application's own window.
    HWND BoxOwner() const;

    // The main window: closing it ends Run.
    void SetMainForm(Form& form) { mainForm_ = &form; }
    Form* MainForm() const { return mainForm_; }

    // Runs the message loop until the application is asked to end.
    int Run();
    // Asks the message loop to end; loops of modal windows end too.
    void Terminate();

    // One round of the loop for a modal window: waits for a message and handles it.
    // Returns false once the application is ending.
    bool HandleOneMessage();

    // Painting nobody can see yet: the form of `window`, whose painting is put off,
    // makes its put-off controls and paints once the program has told the system it
    // is ready with nothing else to do, or at PaintPutOff, whichever comes first.
    void PaintWhenIdle(HWND window) { paintWhenIdle_.push_back(window); }
    // Asks every window of PaintWhenIdle to paint again, now that it may be seen.
    void PaintPutOff();

    // Handles whatever is waiting (painting, timers, sent messages) without waiting
    // for more, and drops the keys and mouse input meant for the program: for long
    // work on this thread, so that its windows keep painting and nothing the user
    // does meanwhile reaches them.
    void DispatchPendingAndDropInput();

private:
    HINSTANCE instance_;
    std::string title_;
    platform::win32::UniqueFont font_;
    ApplicationWindow window_;
    Form* mainForm_ = nullptr;
    std::vector<HWND> paintWhenIdle_;
    platform::win32::SystemLibraries& libraries_;
    bool keyboardLast_ = false; // started as programs are, with the mouse
    bool terminated_ = false;
    int exitCode_ = 0;
};

} // namespace installer::ui
