// Arbitrary bytes as a profile file, looked up with a section, key and default
// taken from the input, through the in-memory Windows as the engine reads its
// manifest. Whatever the file holds:
// - a value is at most 1023 characters, and one found in the file is a piece of it;
// - the case of ASCII letters in the section and key names does not matter;
// - line breaks as LF or CR LF read the same;
// - a bare file name is the file in the Windows folder;
// - a key a lookup finds is among the keys the section lists.

#include "platform/memory/memory_system.h"
#include "platform/profile_text.h"
#include "platform/memory/text_case.h"
#include "tests/fuzz/invariant.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <string>

namespace installer::fuzz {
namespace {

using platform::FindProfileValue;
using platform::ListProfileKeys;
using platform::memory::MemorySystem;

std::string SwappedCase(std::string_view text) {
    std::string swapped(text);
    for (char& c : swapped) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        } else if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return swapped;
}

// Every LF, also one after a CR, as CR LF.
std::string WithCrLf(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c == '\n') {
            out += '\r';
        }
        out += c;
    }
    return out;
}

void Check(std::string_view section, std::string_view key, std::string_view fallback,
           std::string_view text) {
    // One Windows for every input: each input replaces the three files it reads.
    static MemorySystem os;
    os.PutFile("C:\\Pakete\\Install.ini", text);
    os.PutFile("C:\\WINDOWS\\Install.ini", text);
    os.PutFile("C:\\Pakete\\CrLf.ini", WithCrLf(text));

    const std::string value =
        os.ReadProfileString(section, key, fallback, "C:\\Pakete\\Install.ini");
    Require(value.size() <= 1023, "a value has at most 1023 characters", value);

    const auto found = FindProfileValue(text, section, key);
    if (found) {
        Require(text.find(*found) != std::string_view::npos, "a value found is a piece of the file",
                *found);
        Require(value == found->substr(0, 1023), "the value read is the value found", value);
    }

    Require(os.ReadProfileString(SwappedCase(section), SwappedCase(key), fallback,
                                 "c:\\pakete\\INSTALL.INI") == value,
            "section, key and file names match in any case", key);
    Require(os.ReadProfileString(section, key, fallback, "C:\\Pakete\\CrLf.ini") == value,
            "CR LF and LF line breaks read the same", key);
    Require(os.ReadProfileString(section, key, fallback, "Install.ini") == value,
            "a bare file name is the file in the Windows folder", key);

    if (!found) {
        Require(std::string_view(fallback).starts_with(value),
                "a value not found is the default, or a piece of its start", value);
    }

    const auto keys = ListProfileKeys(text, section);
    Require(ListProfileKeys(text, SwappedCase(section)) == keys,
            "the keys listed do not depend on the section name's case", section);
    Require(std::none_of(keys.begin(), keys.end(), [](const auto& k) { return k.empty(); }),
            "a listed key has a name");
    // An empty key name is one the program never asks for, and a key list leaves out.
    if (found && key.find_first_not_of(" \t\r\n") != std::string_view::npos) {
        Require(std::any_of(keys.begin(), keys.end(),
                            [&](const std::string& listed) {
                                return FindProfileValue(text, section, listed) == found;
                            }),
                "the key a lookup finds is among the keys listed", key);
    }
}

} // namespace
} // namespace installer::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const std::string section = input.ConsumeRandomLengthString(40);
    const std::string key = input.ConsumeRandomLengthString(40);
    const std::string fallback = input.ConsumeRandomLengthString(40);
    installer::fuzz::Check(section, key, fallback, input.ConsumeRemainingBytesAsString());
    return 0;
}
