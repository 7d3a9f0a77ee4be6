#include "engine/licence.h"

#include "common/error.h"
#include "common/texts.h"
#include "engine/seal_check.h"

namespace installer::engine {

std::string LicenceFilePath(State& state) {
    const std::string program = state.system.ProgramPath();
    const auto slash = program.find_last_of('\\');
    const std::string folder = slash == std::string::npos ? "" : program.substr(0, slash + 1);
    return folder + ReadProductInfo(state.Manifest).licence;
}

std::string LoadLicenceText(State& state) {
    const std::string path = LicenceFilePath(state);
    const auto bytes = state.system.ReadWholeFile(path);
    if (!bytes) {
        throw Error(texts::Format(texts::kCannotOpenFile, path));
    }
    // The very bytes shown are the ones checked.
    CheckLicence(state, path, *bytes);
    return NormaliseLineBreaks(*bytes);
}

std::string NormaliseLineBreaks(std::string_view text) {
    std::string normal;
    normal.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            normal += "\r\n";
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
        } else {
            normal += c;
        }
    }
    return normal;
}

bool LicenceBoxTakes(std::string_view text) {
    return text.find('\0') == std::string_view::npos;
}

} // namespace installer::engine
