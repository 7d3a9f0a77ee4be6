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
    void Focus() { SetFocus(hwnd_); }

    // Called by the form with the control's WM_COMMAND code and WM_NOTIFY header.
    virtual void OnCommand(int /*code*/) {}
    virtual LRESULT OnNotify(NMHDR& /*header*/) { return 0; }

protected:
    void CreateWindowed(const char* className, DWORD style, DWORD exStyle, const ControlArgs& args);

private:
    HWND hwnd_ = nullptr;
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
    void Create(const ControlArgs& args, int maxLength = 0);
};

} // namespace installer::ui
