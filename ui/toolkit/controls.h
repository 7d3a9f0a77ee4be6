#pragma once

// Thin wrappers over the standard controls. A wrapper borrows its window (the form
// destroys its children) and is found again from it, so that the form can hand each
// control its own notifications; the control turns them into callbacks.

#include <windows.h>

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

private:
    HWND hwnd_ = nullptr;
    HCURSOR cursor_ = nullptr;
};

class Button : public Control {
public:
    void Create(const ControlArgs& args);
    void OnCommand(int code) override;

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

class Label : public Control {
public:
    void Create(const ControlArgs& args, const LabelLook& look);
    void OnCommand(int code) override;
    HBRUSH OnColor(HDC dc) override;

    std::function<void()> onClicked;

private:
    void OnTextChanged() override;

    LabelLook look_;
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

private:
    COLORREF colour_ = RGB(0, 0, 0);
};

// A picture that sizes itself to its bitmap; without one it shows what lies behind.
class Picture : public Control {
public:
    void Create(const ControlArgs& args);
    HBRUSH OnColor(HDC dc) override { return SeeThrough(dc); }
};

} // namespace installer::ui
