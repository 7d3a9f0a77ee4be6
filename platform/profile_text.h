#pragma once

// Looks a value up in the text of a profile (.ini) file, with the rules of the
// Windows profile functions: the program reads its manifest's bytes once and answers
// every lookup from them, and the in-memory Windows reads its files the same way.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace installer::platform {

// The value of `key` in the first section named `section` (both compared without
// regard to the case of ASCII letters), blanks around it removed and one pair of enclosing quotes
// dropped; nothing when the section or key is missing or the key has no "=".
std::optional<std::string_view> FindProfileValue(std::string_view text, std::string_view section,
                                                 std::string_view key);

// The key names of the first section named `section`, as written and in file order,
// each once (compared as the lookup compares them): the keys a lookup can find.
std::vector<std::string> ListProfileKeys(std::string_view text, std::string_view section);

// What the profile reader gives for `key`: its value cut to 1023 characters, or
// `fallback` without its trailing blanks when the section or key is missing.
std::string ProfileString(std::string_view text, std::string_view section, std::string_view key,
                          std::string_view fallback);

} // namespace installer::platform
