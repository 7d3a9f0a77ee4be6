#pragma once

// The first argument of a command line, parsed the way classic Windows programs do:
// the program name is skipped (quoted or not), then the next token is taken, where
// double quotes group blanks and are themselves dropped. Characters up to and
// including the space count as blanks; bytes above 0x7F are ordinary characters.

#include <string>
#include <string_view>

namespace installer::platform {

namespace detail {

inline bool IsBlank(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

// Reads one token starting at `at`; leaves `at` just behind it.
inline std::string NextToken(std::string_view line, std::size_t& at) {
    for (;;) {
        while (at < line.size() && IsBlank(line[at])) {
            ++at;
        }
        // An empty quoted pair before a token is no token of its own.
        if (line.substr(at, 2) == "\"\"") {
            at += 2;
        } else {
            break;
        }
    }
    std::string token;
    bool quoted = false;
    while (at < line.size() && (quoted || !IsBlank(line[at]))) {
        if (line[at] == '"') {
            quoted = !quoted;
        } else {
            token += line[at];
        }
        ++at;
    }
    return token;
}

} // namespace detail

inline std::string FirstArgumentOf(std::string_view commandLine) {
    // A zero byte ends the line, as it would in a C string.
    commandLine = commandLine.substr(0, commandLine.find('\0'));
    std::size_t at = 0;
    detail::NextToken(commandLine, at);
    return detail::NextToken(commandLine, at);
}

} // namespace installer::platform
