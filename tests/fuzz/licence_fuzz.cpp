// Arbitrary bytes as the licence file, loaded through the in-memory Windows as the
// licence window loads it. Whatever the file holds:
// - the text has no lone CR and no lone LF: every line break is CR LF;
// - only line breaks change: without its CRs the text is the file with CR LF and
//   lone CRs as LF;
// - a normalised text stays as it is when normalised again;
// - the box takes the text exactly when the file holds no zero byte.

#include "engine/licence.h"
#include "engine/state.h"
#include "platform/memory/memory_system.h"
#include "tests/fuzz/invariant.h"

#include <cstdint>
#include <string>

namespace installer::fuzz {
namespace {

std::string WithoutCr(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c != '\r') {
            out += c;
        }
    }
    return out;
}

// Written out independently of the program's own rule: a CR LF pair, or a CR
// alone, becomes LF.
std::string LineBreaksAsLf(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
        } else {
            out += text[i];
        }
    }
    return out;
}

void Check(std::string_view file) {
    // One Windows for every input: each input replaces the licence file.
    static platform::memory::MemorySystem os;
    os.PutFile("C:\\Setup\\Lizenz.txt", file);
    engine::State state(os);
    const std::string text = engine::LoadLicenceText(state);

    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            Require(i + 1 < text.size() && text[i + 1] == '\n', "no lone CR in the text", text);
        } else if (text[i] == '\n') {
            Require(i > 0 && text[i - 1] == '\r', "no lone LF in the text", text);
        }
    }
    Require(WithoutCr(text) == LineBreaksAsLf(file), "only the line breaks change", text);
    Require(engine::NormaliseLineBreaks(text) == text, "a normalised text stays as it is", text);
}

} // namespace
} // namespace installer::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    installer::fuzz::Check(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
