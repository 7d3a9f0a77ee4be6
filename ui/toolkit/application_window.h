#pragma once

// The application's own window. It has no size and is never seen, but it is the one
// window of the program that the task bar and Alt+Tab show, captioned with the
// application title: every form is owned by it or by another form, so that no form
// gets a button of its own. Minimising it (from the task bar, or a form's minimise
// command) hides the forms; restoring it shows them again and gives the activation
// back to the form that had it.

#include <windows.h>

#include <string_view>
#include <vector>

namespace installer::ui {

class ApplicationWindow {
public:
    ApplicationWindow() = default;
    ~ApplicationWindow();
    ApplicationWindow(const ApplicationWindow&) = delete;
    ApplicationWindow& operator=(const ApplicationWindow&) = delete;

    // Raises when the window cannot be created.
    void Create(HINSTANCE instance);
    HWND Handle() const { return hwnd_; }

    void SetCaption(std::string_view caption);
    void SetIcon(HICON icon);
    // Puts the button on the task bar, without taking the activation from a form.
    void Show();
    void Minimise();
    // The form (or box) the activation belongs to, never this window: the one that
    // had it last, or else the topmost one the user can act on; null when none is.
    HWND UsableForm() const;

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void HideForms();
    void ShowForms();
    void ActivateForm();

    HWND hwnd_ = nullptr;
    // The forms and boxes hidden by the minimise, in the order to show them again.
    std::vector<HWND> hidden_;
};

} // namespace installer::ui
