#pragma once

// The base of every window of the program. One static window procedure finds the
// form from the window (stored at WM_NCCREATE) and calls its member handlers, each
// inside the error guard. A form can be shown modally: other windows of the thread
// are disabled and a nested message loop runs until the form ends its modal state.

#include "platform/win32/unique_handle.h"
#include "ui/toolkit/font.h"
#include "ui/toolkit/tooltip.h"

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

namespace installer::ui {

class Control;

// Sizes and the screen position are given for 96 DPI; the form scales them.
struct FormArgs {
    std::string_view caption;
    int clientWidth = 0;
    int clientHeight = 0;
    int left = CW_USEDEFAULT; // screen position of the window; ignored when centred
    int top = CW_USEDEFAULT;
    bool centred = false;
    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    DWORD exStyle = 0;
    COLORREF background = CLR_INVALID; // the system's face colour unless given
    bool maximised = false;            // shown maximised
    HICON icon = nullptr;              // borrowed; a shared icon from the resources
    // An owned window stays above its owner: a modal window is never hidden behind
    // the window it disabled. Unless given, the application's window owns the form.
    HWND owner = nullptr;
};

class Form {
public:
    virtual ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    HWND Handle() const { return hwnd_; }
    // The form of a window of ours, or null for any other window.
    static Form* FromHandle(HWND hwnd);

    void Show();
    void Hide();
    // Shows the form modally and returns its modal result once it ends (IDCANCEL
    // when it is closed with the close button or the application ends).
    int ShowModal();
    // Ends the modal state with `result`; the form is hidden afterwards.
    void EndModal(int result);
    // As the close button: modal forms end with IDCANCEL, the main form ends the
    // application, any other form is hidden.
    void Close();

    // While put off, the form and its controls do not paint: a window above hides
    // them wholly. Painted again when it ends, with the controls made first that the
    // form put off making.
    void PutOffPainting(bool putOff);
    // Makes the controls the form put off making (PutOffControls), unless it has.
    void MakeControls();

    // While busy, the form takes no input and shows the wait cursor.
    void SetBusy(bool busy);

    // Busy for the lifetime of the scope.
    class BusyScope {
    public:
        explicit BusyScope(Form& form) : form_(form) { form_.SetBusy(true); }
        ~BusyScope() { form_.SetBusy(false); }
        BusyScope(const BusyScope&) = delete;
        BusyScope& operator=(const BusyScope&) = delete;

    private:
        Form& form_;
    };

    // What transparent controls show behind them: a brush aligned to the client
    // area (borrowed; its owner outlives the form's controls), or null.
    HBRUSH Backdrop() const { return backdrop_; }
    void SetBackdrop(HBRUSH brush) { backdrop_ = brush; }

    // The DPI the form is laid out for.
    int Dpi() const { return dpi_; }
    // `look` at the form's DPI, kept by the form (borrowed by its controls). When the
    // DPI changes, every control of the form gets its font again at the new height.
    HFONT Font(const FontLook& look);

protected:
    Form() = default;
    // Creates the window; call from the derived constructor so that OnCreate reaches
    // the derived form. Raises when the window cannot be created.
    void Create(const FormArgs& args);

    // Enter presses the default button (unless the focused control takes Enter
    // itself) and Esc the cancel button. Call once the buttons exist.
    void SetDefaultButton(int id);
    void SetCancelButton(int id) { cancelId_ = id; }

    // Shows `text` while the mouse rests on `control`.
    void SetTip(HWND control, std::string_view text) { tips_.Add(hwnd_, control, text); }

    virtual void OnCreate() {}
    // Call from OnCreate: OnMakeControls makes the form's controls later, while nobody
    // can see or reach them. A modal form that hides this one wholly has them made
    // once the program is idle behind it, or when it goes; the form's first painting
    // has them made first. Whoever needs them before calls MakeControls.
    void PutOffControls() { controlsPutOff_ = true; }
    virtual void OnMakeControls() {}
    // Return false to keep the form open.
    virtual bool OnCloseQuery() { return true; }
    // Anything a derived form wants beyond the common handling; return true with
    // `result` set when the message was handled.
    virtual bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void PressButton(int id);
    // Lays the form out again for `dpi`: its fonts, then every control.
    void ApplyDpi(int dpi);
    // The control `id` anywhere below the form, also inside a scrolling area.
    HWND FindControl(int id) const;

    struct KeptFont {
        std::string face;
        FontLook look; // without its face, which is `face`
        platform::win32::UniqueFont font;
    };

    HWND hwnd_ = nullptr;
    int dpi_ = kDesignDpi;
    std::vector<KeptFont> fonts_;
    HWND lastFocus_ = nullptr;
    bool maximised_ = false;
    bool busy_ = false;
    bool paintPutOff_ = false;
    bool controlsPutOff_ = false;
    platform::win32::UniqueBrush background_;
    HBRUSH backdrop_ = nullptr;
    Tooltips tips_;
    int defaultId_ = 0;
    int cancelId_ = 0;
    bool modal_ = false;
    bool modalEnded_ = false;
    int modalResult_ = 0;
};

} // namespace installer::ui
