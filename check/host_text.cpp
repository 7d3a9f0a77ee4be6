#include "check/host_text.h"

#include "check/text_1252.h"

#include <cstdio>

#ifdef _WIN32
// shellapi.h needs windows.h first.
#include <windows.h>
#include <shellapi.h>
#endif

namespace installer::check {

namespace {

std::string Escape(const char* format, unsigned value) {
    char text[16];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Shown in Windows-1252 where a character has a spelling there.
std::string Shown(std::u32string_view codePoints) {
    std::string shown;
    for (const char32_t c : codePoints) {
        const auto byte = CodePointTo1252(c);
        shown += byte ? std::string(1, *byte) : Escape("\\u{%04X}", static_cast<unsigned>(c));
    }
    return shown;
}

#ifndef _WIN32
// Bytes that are no UTF-8 are shown one by one; the rest as decoded.
std::string ShownBytes(std::string_view bytes) {
    std::string shown;
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t length = 1;
        std::optional<std::u32string> decoded;
        for (; length <= 4 && at + length <= bytes.size(); ++length) {
            decoded = DecodeUtf8(bytes.substr(at, length));
            if (decoded) {
                break;
            }
        }
        if (decoded) {
            shown += Shown(*decoded);
            at += length;
        } else {
            shown += Escape("\\x%02X", static_cast<unsigned char>(bytes[at]));
            ++at;
        }
    }
    return shown;
}
#endif

} // namespace

HostName NameOf(const std::filesystem::path& name) {
#ifdef _WIN32
    const std::wstring& wide = name.native();
    const std::u16string units(wide.begin(), wide.end());
    const auto decoded = DecodeUtf16(units);
    if (!decoded) {
        std::string shown;
        for (const char16_t unit : units) {
            shown += Escape("\\u{%04X}", unit);
        }
        return {std::nullopt, shown};
    }
    return {To1252(*decoded), Shown(*decoded)};
#else
    const std::string& bytes = name.native();
    const auto decoded = DecodeUtf8(bytes);
    if (!decoded) {
        return {std::nullopt, ShownBytes(bytes)};
    }
    return {To1252(*decoded), Shown(*decoded)};
#endif
}

std::vector<std::string> HostArguments(int argc, char** argv) {
    std::vector<std::string> arguments;
#ifdef _WIN32
    (void)argc;
    (void)argv;
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    for (int i = 1; wide != nullptr && i < count; ++i) {
        const std::wstring_view argument(wide[i]);
        const auto decoded = DecodeUtf16(std::u16string(argument.begin(), argument.end()));
        std::string utf8;
        for (const char32_t c : decoded.value_or(U"\uFFFD")) {
            AppendUtf8(utf8, c);
        }
        arguments.push_back(utf8);
    }
    LocalFree(wide);
#else
    for (int i = 1; i < argc; ++i) {
        arguments.emplace_back(argv[i]);
    }
#endif
    return arguments;
}

std::filesystem::path HostPath(std::string_view utf8) {
#ifdef _WIN32
    std::wstring wide;
    for (const char32_t c : DecodeUtf8(utf8).value_or(U"")) {
        if (c >= 0x10000) {
            wide += static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
            wide += static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            wide += static_cast<wchar_t>(c);
        }
    }
    return std::filesystem::path(wide);
#else
    // Linux names are bytes: whatever was given is the name.
    return std::filesystem::path(std::string(utf8));
#endif
}

} // namespace installer::check
