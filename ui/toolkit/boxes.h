#pragma once

// The boxes every window uses. Each is modal to the active window of the program.

#include <optional>
#include <string>
#include <string_view>

namespace installer::ui {

// The information box: the text, one OK button, the application title as caption.
void Inform(std::string_view text);

// The confirmation box: caption "Bestätigen", a question icon, "&Ja" (the default)
// and "&Nein". True for Ja; Nein, Esc and the close button give false.
bool Confirm(std::string_view question);

// The input dialog: `caption`, `prompt` above an edit box of at most 255 characters,
// "OK" (the default) and "Abbrechen". The typed text for OK, nothing otherwise.
std::optional<std::string> AskText(std::string_view caption, std::string_view prompt,
                                   std::string_view initial);

} // namespace installer::ui
