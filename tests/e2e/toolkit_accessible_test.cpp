// The object a control of the toolkit answers a screen reader with, asked in this
// process as COM and oleacc ask it: one COM object, whichever interface is asked,
// that hands out nothing of the standard object it wraps.

#include "platform/win32/com.h"
#include "platform/win32/library.h"
#include "ui/toolkit/application.h"
#include "ui/toolkit/button.h"
#include "ui/toolkit/form.h"

#include <gtest/gtest.h>

#include <oleacc.h>
#include <servprov.h>

namespace installer::ui {
namespace {

using platform::win32::ComPtr;

class PlainForm : public Form {
public:
    PlainForm() { Create({.caption = "Probe", .clientWidth = 80, .clientHeight = 40}); }
};

// The IUnknown that `object` answers, as a plain pointer to compare (released again:
// the object lives on through the caller's reference).
IUnknown* Identity(IUnknown* object) {
    ComPtr<IUnknown> identity;
    EXPECT_EQ(object->QueryInterface(__uuidof(IUnknown), identity.put_void()), S_OK);
    return identity.get();
}

TEST(ToolkitAccessible, TheObjectIsOneComObjectAndAnswersOnlyItsOwnInterfaces) {
    platform::win32::SystemLibraries libraries;
    const platform::win32::ComApartment com;
    Application application(libraries);
    PlainForm form;
    Button button;
    button.Create({.parent = form.Handle(), .id = 1, .width = 60, .height = 20, .text = "&Go"});

    ComPtr<IAccessible> object;
    ASSERT_EQ(AccessibleObjectFromWindow(button.Handle(), OBJID_CLIENT, __uuidof(IAccessible),
                                         object.put_void()),
              S_OK);
    IUnknown* const self = Identity(object.get());

    ComPtr<IDispatch> dispatch;
    ASSERT_EQ(object->QueryInterface(__uuidof(IDispatch), dispatch.put_void()), S_OK);
    EXPECT_EQ(Identity(dispatch.get()), self);
    ComPtr<IOleWindow> window;
    ASSERT_EQ(object->QueryInterface(__uuidof(IOleWindow), window.put_void()), S_OK);
    EXPECT_EQ(Identity(window.get()), self);
    HWND behind = nullptr;
    EXPECT_EQ(window->GetWindow(&behind), S_OK);
    EXPECT_EQ(behind, button.Handle());
    ComPtr<IEnumVARIANT> children;
    if (object->QueryInterface(__uuidof(IEnumVARIANT), children.put_void()) == S_OK) {
        EXPECT_EQ(Identity(children.get()), self);
    }

    // What marshalling and services ask for would reach the plain standard object.
    const struct {
        const char* name;
        IID iid;
    } foreign[] = {{"IMarshal", __uuidof(IMarshal)},
                   {"IStdMarshalInfo", __uuidof(IStdMarshalInfo)},
                   {"IServiceProvider", __uuidof(IServiceProvider)},
                   {"IPersist", __uuidof(IPersist)}};
    for (const auto& f : foreign) {
        SCOPED_TRACE(f.name);
        void* answer = reinterpret_cast<void*>(1);
        EXPECT_EQ(object->QueryInterface(f.iid, &answer), E_NOINTERFACE);
        EXPECT_EQ(answer, nullptr);
    }
}

} // namespace
} // namespace installer::ui
