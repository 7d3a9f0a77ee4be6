#include "ui/toolkit/accessible.h"

#include "platform/win32/com.h"
#include "ui/toolkit/application.h"
#include "ui/toolkit/control.h"
#include "ui/toolkit/guard.h"

#include <oleacc.h>

#include <string>
#include <utility>

namespace installer::ui {

namespace {

using platform::win32::ComPtr;

// oleacc is no known DLL: it and oleaut32 (which is one) are loaded from the system
// folder when a screen reader first asks, never at start-up. Null when the DLL
// cannot be had: the system's own answer stands then. No error box: the screen
// reader waits for the answer meanwhile.
const platform::win32::Library* Loaded(std::string_view name) {
    return Application::Current().SystemLibraryWithoutBox(name);
}

bool IsSelf(const VARIANT& child) {
    return child.vt == VT_I4 && child.lVal == CHILDID_SELF;
}

// `text` (in the system code page, as the window texts are) as a string the caller
// frees; null when it cannot be made.
HRESULT MakeBstr(std::string_view text, BSTR* out) {
    *out = nullptr;
    try {
        const platform::win32::Library* oleaut32 = Loaded("oleaut32.dll");
        if (oleaut32 == nullptr) {
            return E_FAIL;
        }
        const auto allocate = oleaut32->Get<decltype(&::SysAllocStringLen)>("SysAllocStringLen");
        const int length =
            MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
        // Allocated without a text, then converted into in place.
        *out = allocate(nullptr, static_cast<UINT>(length));
        if (*out == nullptr) {
            return E_OUTOFMEMORY;
        }
        MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), *out, length);
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

// The standard object with the control's own words. Everything else, the children
// of a tree included, is the standard object's. It is one COM object: every
// interface it answers is its own, so that IUnknown is the same from each, and
// nothing a client asks for (marshalling, services) can reach past it to the plain
// standard object, which lacks the control's words.
class ControlAccessible final : public IAccessible, public IEnumVARIANT, public IOleWindow {
public:
    ControlAccessible(HWND hwnd, ComPtr<IAccessible> standard)
        : hwnd_(hwnd), standard_(std::move(standard)) {
        standard_->QueryInterface(__uuidof(IEnumVARIANT), children_.put_void());
    }
    ControlAccessible(const ControlAccessible&) = delete;
    ControlAccessible& operator=(const ControlAccessible&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        *object = nullptr;
        if (iid == __uuidof(IUnknown) || iid == __uuidof(IDispatch) ||
            iid == __uuidof(IAccessible)) {
            *object = static_cast<IAccessible*>(this);
        } else if (iid == __uuidof(IEnumVARIANT) && children_) {
            // Screen readers walk a control's children (a tree's entries) with it; the
            // standard object knows them.
            *object = static_cast<IEnumVARIANT*>(this);
        } else if (iid == __uuidof(IOleWindow)) {
            // How a client learns the window behind the object
            // (WindowFromAccessibleObject).
            *object = static_cast<IOleWindow*>(this);
        } else {
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override {
        return static_cast<ULONG>(InterlockedIncrement(&count_));
    }
    ULONG STDMETHODCALLTYPE Release() override {
        const LONG left = InterlockedDecrement(&count_);
        if (left == 0) {
            delete this;
        }
        return static_cast<ULONG>(left);
    }

    // IEnumVARIANT: the standard object's enumeration of the children.
    HRESULT STDMETHODCALLTYPE Next(ULONG count, VARIANT* children, ULONG* fetched) override {
        return children_->Next(count, children, fetched);
    }
    HRESULT STDMETHODCALLTYPE Skip(ULONG count) override { return children_->Skip(count); }
    HRESULT STDMETHODCALLTYPE Reset() override { return children_->Reset(); }
    HRESULT STDMETHODCALLTYPE Clone(IEnumVARIANT** copy) override { return children_->Clone(copy); }

    // IOleWindow
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override {
        if (window == nullptr) {
            return E_POINTER;
        }
        *window = hwnd_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        return standard_->GetTypeInfoCount(count);
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
        return standard_->GetTypeInfo(index, locale, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                                            DISPID* ids) override {
        return standard_->GetIDsOfNames(iid, names, count, locale, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags,
                                     DISPPARAMS* parameters, VARIANT* result, EXCEPINFO* exception,
                                     UINT* argument) override {
        return standard_->Invoke(id, iid, locale, flags, parameters, result, exception, argument);
    }

    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
        return standard_->get_accParent(parent);
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override {
        return standard_->get_accChildCount(count);
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override {
        return standard_->get_accChild(child, object);
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        if (name == nullptr) {
            return E_POINTER;
        }
        if (const Control* control = Self(child);
            control != nullptr && !control->AccessibleName().empty()) {
            return MakeBstr(control->AccessibleName(), name);
        }
        return standard_->get_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        return standard_->get_accValue(child, value);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
        return standard_->get_accDescription(child, description);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        const HRESULT result = standard_->get_accRole(child, role);
        if (const Control* control = Self(child);
            SUCCEEDED(result) && control != nullptr && role->vt == VT_I4) {
            role->lVal = control->AccessibleRole(role->lVal);
        }
        return result;
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        const HRESULT result = standard_->get_accState(child, state);
        if (const Control* control = Self(child);
            SUCCEEDED(result) && control != nullptr && state->vt == VT_I4) {
            state->lVal = control->AccessibleState(state->lVal);
        }
        return result;
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
        return standard_->get_accHelp(child, help);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override {
        return standard_->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
        return standard_->get_accKeyboardShortcut(child, shortcut);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override {
        return standard_->get_accFocus(child);
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override {
        return standard_->get_accSelection(children);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        if (action == nullptr) {
            return E_POINTER;
        }
        if (const Control* control = Self(child);
            control != nullptr && !control->AccessibleDefaultAction().empty()) {
            return MakeBstr(control->AccessibleDefaultAction(), action);
        }
        return standard_->get_accDefaultAction(child, action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override {
        if ((flags & SELFLAG_TAKEFOCUS) != 0) {
            // A screen reader moving the focus is its user's keyboard: the focus
            // must show where it lands.
            Application::Current().NoteInput(true);
        }
        const HRESULT result = standard_->accSelect(flags, child);
        if (result != E_NOTIMPL || flags != SELFLAG_TAKEFOCUS || Self(child) == nullptr) {
            return result;
        }
        // Wine's standard object cannot move the focus; a control that can take it
        // does so here.
        if (!IsWindowVisible(hwnd_) || !IsWindowEnabled(hwnd_) ||
            !IsWindowEnabled(GetAncestor(hwnd_, GA_ROOT))) {
            return S_FALSE;
        }
        SetFocus(hwnd_);
        return GetFocus() == hwnd_ ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height,
                                          VARIANT child) override {
        return standard_->accLocation(left, top, width, height, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override {
        return standard_->accNavigate(direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long left, long top, VARIANT* child) override {
        return standard_->accHitTest(left, top, child);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        if (Control* control = Self(child);
            control != nullptr && !control->AccessibleDefaultAction().empty()) {
            // Runs the control's own handler, which may raise: the error box shows
            // it, as for a click.
            return Guarded(false, [&] { return control->DoAccessibleDefaultAction(); }) ? S_OK
                                                                                        : E_FAIL;
        }
        return standard_->accDoDefaultAction(child);
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override {
        return standard_->put_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
        return standard_->put_accValue(child, value);
    }

private:
    ~ControlAccessible() = default;

    // The control, when `child` is the object itself: its children (a tree's
    // entries) have their own words, which the standard object knows.
    Control* Self(const VARIANT& child) const {
        return IsSelf(child) ? Control::FromHandle(hwnd_) : nullptr;
    }

    HWND hwnd_;
    ComPtr<IAccessible> standard_;
    ComPtr<IEnumVARIANT> children_; // null when the standard object has none
    LONG count_ = 1;
};

} // namespace

LRESULT AnswerAccessibleObject(HWND hwnd, WPARAM wParam) {
    const platform::win32::Library* oleacc = Loaded("oleacc.dll");
    if (oleacc == nullptr) {
        return 0;
    }
    const auto createStandard =
        oleacc->Get<decltype(&::CreateStdAccessibleObject)>("CreateStdAccessibleObject");
    const auto answer = oleacc->Get<decltype(&::LresultFromObject)>("LresultFromObject");
    ComPtr<IAccessible> standard;
    if (FAILED(createStandard(hwnd, OBJID_CLIENT, __uuidof(IAccessible), standard.put_void()))) {
        return 0;
    }
    // The reference count owns the object: a successful answer holds its own
    // reference, a failed one none, and ours goes.
    auto* object = new ControlAccessible(hwnd, std::move(standard));
    const LRESULT result = answer(__uuidof(IAccessible), wParam, static_cast<IAccessible*>(object));
    object->Release();
    return result;
}

} // namespace installer::ui
