#pragma once

// What a control calls when it is clicked: a small function object of the form that
// owns the control, usually a lambda that captures the form and calls one of its
// member functions. Kept in place, without the copying, destroying and type queries
// that std::function carries for every handler and that the program never needs.

#include <new>
#include <type_traits>

namespace installer::ui {

class ClickHandler {
public:
    ClickHandler() = default;

    // A handler no larger than a pointer and trivially copyable, such as [this] { ... }.
    template <typename Handler>
    requires(std::is_trivially_copyable_v<Handler> && sizeof(Handler) <= sizeof(void*) &&
             alignof(Handler) <= alignof(void*) && std::is_invocable_v<const Handler&>)
        ClickHandler(Handler handler)
        : call_(
              [](const void* stored) { (*std::launder(static_cast<const Handler*>(stored)))(); }) {
        ::new (static_cast<void*>(stored_)) Handler(handler);
    }

    explicit operator bool() const { return call_ != nullptr; }
    void operator()() const { call_(stored_); }

private:
    void (*call_)(const void*) = nullptr;
    alignas(void*) unsigned char stored_[sizeof(void*)] = {};
};

} // namespace installer::ui
