#pragma once

#include "engine/state.h"

#include <string>
#include <string_view>

namespace installer::engine {

// The licence file: the folder of the program itself and the manifest's "Lizenz"
// (default "Lizenz.txt"), whatever the run mode.
std::string LicenceFilePath(State& state);

// The licence text as the text box takes it: every line break (CR LF, a lone LF or
// a lone CR) becomes CR LF. Raises "Datei <path> kann nicht geöffnet werden" when
// the file cannot be opened.
std::string LoadLicenceText(State& state);

std::string NormaliseLineBreaks(std::string_view text);

} // namespace installer::engine
