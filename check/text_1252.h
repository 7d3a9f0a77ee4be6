#pragma once

// Windows-1252 and the host's Unicode texts. Paths and manifest values are
// Windows-1252 bytes inside the check; what the host hands in (file names, command
// lines) is Unicode, and what the check prints is UTF-8.

#include <optional>
#include <string>
#include <string_view>

namespace installer::check {

// The Windows-1252 byte of one code point, or nothing when the code page has none.
// The five bytes the code page leaves unassigned stand for the control characters
// of the same number, as Windows converts them.
std::optional<char> CodePointTo1252(char32_t codePoint);

// Code points of a UTF-8 or UTF-16 text; nothing when it is not well formed.
std::optional<std::u32string> DecodeUtf8(std::string_view text);
std::optional<std::u32string> DecodeUtf16(std::u16string_view text);

// The Windows-1252 spelling of a text; nothing when one of its characters has none.
std::optional<std::string> To1252(std::u32string_view text);
std::optional<std::string> Utf8To1252(std::string_view text);

// Windows-1252 bytes as UTF-8, for display.
std::string Utf8From1252(std::string_view text);

void AppendUtf8(std::string& out, char32_t codePoint);

} // namespace installer::check
