#pragma once

// Thin wrappers over the standard controls. A wrapper borrows its window (the form
// destroys its children) and is found again from it, so that the form can hand each
// control its own notifications; the control turns them into callbacks. Every
// control the keyboard reaches has a name for assistive technology: its own text,
// or the name the window gives it (SetAccessibleName).

#include <windows.h>
#include <oleacc.h>

#include <functional>
#include <string>
#include <string_view>

namespace installer::ui {

// Where a control goes; controls take the keyboard order of their creation.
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
    // Forgets the window, which may outlive the wrapper until its form destroys it.
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    HWND Handle() const { return hwnd_; }
    static Control* FromHandle(HWND hwnd);
    // The wrapper of a window known to be one of ours (no check that it is).
    static Control* FromData(HWND hwnd);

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

protected:
    void CreateWindowed(const char* className, DWORD style, DWORD exStyle, const ControlArgs& args);
    // A window class of the toolkit's own controls, registered on first use (a
    // second registration of the same name is refused and harmless).
    static void RegisterControlClass(const char* className, WNDPROC procedure);
    virtual void OnTextChanged() {}
    // The brush that paints what lies behind the control on its form (the form's
    // backdrop, aligned to the control), or the hollow brush when it has none.
    HBRUSH SeeThrough(HDC dc) const;

    // Routes the window's messages through OnWindowMessage before the window's own
    // procedure; once is enough. A subclassed control answers a screen reader itself.
    void Subclass();
    // A message to the control's own window; return true with `result` set when it
    // was handled. The base answers a screen reader's question.
    virtual bool OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    // Answers WM_GETOBJECT with the control's own words (see accessible.h).
    bool AnswerAccessible(WPARAM wParam, LPARAM lParam, LRESULT& result) const;
    // The window's procedure from before Subclass.
    LRESULT CallPrevious(UINT message, WPARAM wParam, LPARAM lParam) const;

private:
    static LRESULT CALLBACK SubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void Unsubclass();

    HWND hwnd_ = nullptr;
    HCURSOR cursor_ = nullptr;
    std::string accessibleName_;
    WNDPROC previousProc_ = nullptr; // while subclassed
    bool unicode_ = false;           // the window's procedures take Unicode messages
};

class Button : public Control {
public:
    void Create(const ControlArgs& args);
    void OnCommand(int code) override;
    LONG AccessibleRole(LONG) const override { return ROLE_SYSTEM_PUSHBUTTON; }

    std::function<void()> onClicked;
};

// A one-line edit box.
class Edit : public Control {
public:
    // With `keepSelection` the selection stays visible while another control has the
    // focus.
    void Create(const ControlArgs& args, int maxLength = 0, bool keepSelection = false);
};

// A line of text that sizes itself to its text from its left edge. Transparent
// labels show the form's backdrop behind the text; opaque ones their own colour.
struct LabelLook {
    COLORREF text = RGB(0, 0, 0);
    bool transparent = true;
    COLORREF background = RGB(0, 0, 0); // when not transparent
};

class CheckBox;

class Label : public Control {
public:
    void Create(const ControlArgs& args, const LabelLook& look);
    void OnCommand(int code) override;
    HBRUSH OnColor(HDC dc) override;

    // For a disabled box that its label still toggles: the label takes the box's
    // place in the keyboard order, Space clicks it, and a screen reader hears a check
    // box in the box's state. The label must already be the box's caption.
    void StandInFor(CheckBox& box);
    LONG AccessibleRole(LONG standard) const override;
    LONG AccessibleState(LONG standard) const override;
    std::string_view AccessibleDefaultAction() const override;
    bool DoAccessibleDefaultAction() override;

    std::function<void()> onClicked;

private:
    friend class CheckBox;
    void OnTextChanged() override;
    bool OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    // Whether the dotted focus frame shows: the keyboard is on the label or its box,
    // and the application shows keyboard cues.
    bool ShowsFocus() const;
    // The stand-in's click, as a check box's: the box turns over, and says so.
    void Toggle();

    LabelLook look_;
    const CheckBox* box_ = nullptr; // the box this label is the caption of
    bool standIn_ = false;
    // Space went down on the stand-in and has not come up: a check box acts once, when
    // the key is released, whatever the key's repeats.
    bool spacePressed_ = false;
};

// A label that keeps the size it was given, whatever its text.
class StaticText : public Label {
private:
    void OnTextChanged() override { InvalidateRect(Handle(), nullptr, TRUE); }
};

// A check box; its background is painted in `colour`.
class CheckBox : public Control {
public:
    void Create(const ControlArgs& args, COLORREF colour, bool checked);
    bool Checked() const;
    void SetChecked(bool checked);
    HBRUSH OnColor(HDC dc) override;

    // A box too narrow for its caption has `label` beside it as its visible one: the
    // box is named by the label's text and the label shows the box's keyboard focus.
    // The label lives as long as the box.
    void SetCaption(Label& label);
    // The box's own caption, hidden when the box is too narrow to show it, is what a
    // screen reader reads.
    void SetAccessibleName(std::string_view name) override;
    LONG AccessibleRole(LONG) const override { return ROLE_SYSTEM_CHECKBUTTON; }
    LONG AccessibleState(LONG standard) const override;

private:
    bool OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    // Tells assistive technology that the box, and the label that reads its state,
    // changed.
    void AnnounceState() const;

    COLORREF colour_ = RGB(0, 0, 0);
    Label* caption_ = nullptr;
};

// A picture that sizes itself to its bitmap; without one it shows what lies behind.
class Picture : public Control {
public:
    void Create(const ControlArgs& args);
    HBRUSH OnColor(HDC dc) override { return SeeThrough(dc); }
};

} // namespace installer::ui
