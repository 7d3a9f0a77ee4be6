#pragma once

// The base of the thin wrappers over the standard controls. A wrapper borrows its
// window (the form destroys its children) and is found again from it, so that the
// form can hand each control its own notifications; the control turns them into
// callbacks. Every control the keyboard reaches has a name for assistive technology:
// its own text, or the name the window gives it (SetAccessibleName).

#include <windows.h>
#include <oleacc.h>

#include <string>
#include <string_view>

namespace installer::ui {

// Where a control goes, for 96 DPI: the control is placed scaled for its form's DPI.
// Controls take the keyboard order of their creation.
struct ControlArgs {
    HWND parent = nullptr;
    int id = 0;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::string_view text;
    HFONT font = nullptr; // borrowed; null for the application's default font
};

class Control {
public:
    Control() = default;
    // Forgets the window, which may outlive the wrapper until its form destroys it,
    // and gives it back the procedure it had before Subclass.
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    HWND Handle() const { return hwnd_; }
    // The wrapper of a window, or null when the window is not one of ours.
    static Control* FromHandle(HWND hwnd);
    // The wrapper of a window known to be one of ours, without the check FromHandle
    // makes: for the window procedures, which get thousands of messages.
    static Control* FromHandleUnchecked(HWND hwnd);

    void SetText(std::string_view text);
    std::string Text() const;
    void SetEnabled(bool enabled) { EnableWindow(hwnd_, enabled ? TRUE : FALSE); }

    // What a screen reader calls the control, when its text does not say it (an edit
    // box, a tree); empty for the system's name. Call once the control exists.
    virtual void SetAccessibleName(std::string_view name);
    const std::string& AccessibleName() const { return accessibleName_; }
    // The role and state assistive technology reads, given the standard object's.
    // Controls say theirs themselves: Windows' standard object knows a button or a
    // tree by its class, Wine's calls every control a plain client. A control that
    // stands for another says so here too.
    virtual LONG AccessibleRole(LONG standard) const { return standard; }
    virtual LONG AccessibleState(LONG standard) const { return standard; }
    // What a screen reader's "activate" does, in the words it speaks, or empty for the
    // standard object's; DoAccessibleDefaultAction does it and says whether it could.
    virtual std::string_view AccessibleDefaultAction() const { return {}; }
    virtual bool DoAccessibleDefaultAction() { return false; }

    // The mouse cursor over the control; null leaves the window class's cursor.
    void SetCursor(HCURSOR cursor) { cursor_ = cursor; }
    HCURSOR Cursor() const { return cursor_; }

    // Called by the form with the control's WM_COMMAND code and WM_NOTIFY header.
    virtual void OnCommand(int /*code*/) {}
    virtual LRESULT OnNotify(NMHDR& /*header*/) { return 0; }
    // WM_CTLCOLOR*: set the colours in `dc` and return the background brush, or
    // null for the system's colours.
    virtual HBRUSH OnColor(HDC /*dc*/) { return nullptr; }
    // WM_DRAWITEM of an owner-drawn control.
    virtual void OnDrawItem(const DRAWITEMSTRUCT& /*item*/) {}

    // The form's DPI changed (its fonts are already swapped): the control takes its
    // place and size for `dpi`.
    virtual void Rescale(int dpi);
    // The DPI of the form the control lies on; 96 on a window that is no form.
    int Dpi() const;

protected:
    void CreateWindowed(const char* className, DWORD style, DWORD exStyle, const ControlArgs& args);
    // A window class of the toolkit's own controls, registered on first use (a
    // second registration of the same name is refused and harmless).
    static void RegisterControlClass(const char* className, WNDPROC procedure);
    virtual void OnTextChanged() {}
    // The brush that paints what lies behind the control on its form (the form's
    // backdrop, aligned to the control), or the hollow brush when it has none.
    HBRUSH BackdropBrush(HDC dc) const;

    // The one way a control takes over messages of a window whose procedure is not
    // ours (a system control): its messages pass through OnWindowMessage before the
    // window's own procedure. Once is enough; the window's procedure comes back when
    // the wrapper goes or the window is destroyed, whichever comes first.
    void Subclass();
    // A message to the control's own window; return true with `result` set when it
    // was handled. A handler that raises has its error shown and counts as having
    // handled the message, with 0. The base answers a screen reader's question.
    virtual bool OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    // The window's procedure from before Subclass, for what a handler passes on.
    LRESULT CallPrevious(UINT message, WPARAM wParam, LPARAM lParam) const;

private:
    static LRESULT CALLBACK SubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void Unsubclass();
    // Answers WM_GETOBJECT with the control's own words (see accessible.h).
    bool AnswerAccessible(WPARAM wParam, LPARAM lParam, LRESULT& result) const;

    HWND hwnd_ = nullptr;
    RECT design_{}; // place and size at 96 DPI
    HCURSOR cursor_ = nullptr;
    std::string accessibleName_;
    WNDPROC previousProc_ = nullptr; // while subclassed
    bool unicode_ = false;           // the window's procedures take Unicode messages
};

} // namespace installer::ui
