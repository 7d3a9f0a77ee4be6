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

// Whether the licence box takes the whole (normalised) text. Its length limit is
// lifted, but the text reaches it as a C string: a zero byte ends it there, and the
// box then holds less than the file, which counts as a text it cannot take.
bool LicenceBoxTakes(std::string_view text);

} // namespace installer::engine
