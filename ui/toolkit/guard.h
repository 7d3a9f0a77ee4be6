#pragma once

// Every handler runs inside Guarded: an error raised by the engine or the toolkit is
// shown in the error box and the handler ends there, so that no exception unwinds
// through Windows' own frames (window and dialog procedures are called from system
// code, which cannot pass an exception on).

#include <string_view>
#include <utility>

namespace installer::ui {

// The error box: the text with a full stop appended unless it already ends in one,
// the stop icon, one OK button and the application title as caption.
void ShowErrorBox(std::string_view text) noexcept;
// The same box where there is no application object (it could not be made, or is
// gone): no window owns it, and `title` is its caption.
void ShowErrorBoxWithoutApplication(std::string_view text, std::string_view title) noexcept;

// The error box for the exception being handled (call it inside a catch block): an
// Error's own text, the out-of-memory text when memory ran out, the library's text
// of any other standard exception, or the unknown-error text.
void ShowCurrentError() noexcept;

// Runs `handler`; when it raises, shows the error box and returns `fallback`.
template <typename Result, typename Handler>
Result Guarded(Result fallback, Handler&& handler) noexcept {
    try {
        return std::forward<Handler>(handler)();
    } catch (...) {
        ShowCurrentError();
    }
    return fallback;
}

template <typename Handler> void Guarded(Handler&& handler) noexcept {
    Guarded(0, [&] {
        std::forward<Handler>(handler)();
        return 0;
    });
}

} // namespace installer::ui
