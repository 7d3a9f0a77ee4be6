#include "ui/toolkit/accessible.h"

#include "common/error.h"
#include "common/texts.h"
#include "platform/win32/com.h"
#include "ui/toolkit/application.h"
#include "ui/toolkit/controls.h"

#include <oleacc.h>

#include <memory>
#include <string>
#include <utility>

namespace installer::ui {

namespace {

using platform::win32::ComPtr;

// oleacc and oleaut32 are no known DLLs: loaded from the system folder when a
// screen reader first asks, never at start-up. Raises when the DLL cannot be had (the
// caller then leaves the answer to the system).
const platform::win32::Library& Loaded(std::string_view name) {
    const platform::win32::Library* library = Application::Current().SystemLibrary(name);
    if (library == nullptr) {
        throw Error(texts::Format(texts::kLibraryNotLoaded, name));
    }
    return *library;
}

bool IsSelf(const VARIANT& child) {
    return child.vt == VT_I4 && child.lVal == CHILDID_SELF;
}

// `text` (in the system code page, as the window texts are) as a string the caller
// frees.
HRESULT MakeBstr(const std::string& text, BSTR* out) {
    try {
        const auto allocate =
            Loaded("oleaut32.dll").Get<decltype(&::SysAllocStringLen)>("SysAllocStringLen");
        const int length =
            MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
        std::wstring wide(static_cast<std::size_t>(length), L'\0');
        MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                            length);
        *out = allocate(wide.data(), static_cast<UINT>(length));
        return *out != nullptr ? S_OK : E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

// The standard object with the control's own words. Everything else, the children
// of a tree included, is the standard object's.
class ControlAccessible final : public IAccessible {
public:
    ControlAccessible(HWND hwnd, ComPtr<IAccessible> standard)
        : hwnd_(hwnd), standard_(std::move(standard)) {}
    ControlAccessible(const ControlAccessible&) = delete;
    ControlAccessible& operator=(const ControlAccessible&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        if (iid == __uuidof(IUnknown) || iid == __uuidof(IDispatch) ||
            iid == __uuidof(IAccessible)) {
            *object = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        // The children's enumeration and the window behind the object.
        return standard_->QueryInterface(iid, object);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++count_); }
    ULONG STDMETHODCALLTYPE Release() override {
        const LONG left = --count_;
        if (left == 0) {
            // The reference count owns the object.
            const std::unique_ptr<ControlAccessible> last(this);
        }
        return static_cast<ULONG>(left);
    }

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
        if (const Control* control = IsSelf(child) ? Control::FromHandle(hwnd_) : nullptr;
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
        if (const Control* control = IsSelf(child) ? Control::FromHandle(hwnd_) : nullptr;
            SUCCEEDED(result) && control != nullptr && role->vt == VT_I4) {
            role->lVal = control->AccessibleRole(role->lVal);
        }
        return result;
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        const HRESULT result = standard_->get_accState(child, state);
        if (const Control* control = IsSelf(child) ? Control::FromHandle(hwnd_) : nullptr;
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
        return standard_->get_accDefaultAction(child, action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override {
        return standard_->accSelect(flags, child);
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
    friend struct std::default_delete<ControlAccessible>;

    HWND hwnd_;
    ComPtr<IAccessible> standard_;
    LONG count_ = 1;
};

} // namespace

LRESULT AnswerAccessibleObject(HWND hwnd, WPARAM wParam) {
    const auto createStandard =
        Loaded("oleacc.dll")
            .Get<decltype(&::CreateStdAccessibleObject)>("CreateStdAccessibleObject");
    const auto answer =
        Loaded("oleacc.dll").Get<decltype(&::LresultFromObject)>("LresultFromObject");
    ComPtr<IAccessible> standard;
    if (FAILED(createStandard(hwnd, OBJID_CLIENT, __uuidof(IAccessible), standard.put_void()))) {
        return 0;
    }
    auto object = std::make_unique<ControlAccessible>(hwnd, std::move(standard));
    const LRESULT result = answer(__uuidof(IAccessible), wParam, object.get());
    // From here the reference count owns it: a successful answer holds its own
    // reference, a failed one none, and ours goes.
    object.release()->Release();
    return result;
}

} // namespace installer::ui
