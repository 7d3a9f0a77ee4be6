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
// the file cannot be opened, and for a sealed program when it is not the sealed one.
std::string LoadLicenceText(State& state);

std::string NormaliseLineBreaks(std::string_view text);

// Whether the licence window may show this (normalised) text. The box's length limit
// is lifted, but the text reaches the box as a C string: a zero byte would end it
// there and the user would see only part of the licence. The window refuses such a
// text ("Text überschreitet Memo-Kapazität") and the check tool reports it.
bool LicenceBoxTakes(std::string_view text);

} // namespace installer::engine
