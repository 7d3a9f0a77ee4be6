#pragma once

#include <exception>
#include <string>

namespace installer {

// The one error the program raises: a refused registry write, a registry value of
// the wrong type, a shell-link object that cannot be created, a licence text that
// cannot be opened. It carries the German text the error box shows (Windows-1252).
class Error : public std::exception {
public:
    explicit Error(std::string text) : text_(std::move(text)) {}
    const std::string& Text() const noexcept { return text_; }
    const char* what() const noexcept override { return text_.c_str(); }

private:
    std::string text_;
};

} // namespace installer
