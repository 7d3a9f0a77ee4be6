#pragma once

// What a sealed program checks. An unsealed program checks nothing and behaves as
// it always has. Each check raises the Error that names the file when it fails.

#include "engine/state.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace installer::engine {

// Reads the running program's seal into `state` (nothing for an unsealed program).
// Raises "Das Siegel von ... ist beschädigt" for a seal that does not parse.
// Raises "... hat ein veraltetes Format ..." for a seal of an older format.
void ReadOwnSeal(State& state);

// Install mode, at start-up before anything of the manifest is shown, before the
// licence and again before the run: reads the seal; the manifest's bytes as start-up
// read them must match it, and the program's own file, when the seal lists it, is
// read and held for the rest of the process and must match too.
void CheckPackageAtStart(State& state);

// The licence file's bytes as they were read for showing.
void CheckLicence(const State& state, std::string_view path, std::string_view bytes);

// The copy of the file list's entry `index` at `target`, by the digest of the bytes
// that were written there (not of the file as it is now, nor of its source): a copy
// that is not the sealed file is deleted again before the error is raised.
void CheckInstalledCopy(State& state, std::size_t index, const std::string& source,
                        const std::string& target, const platform::Digest& written);

// Uninstall mode, before anything is deleted: the manifest copy in the installation
// folder, as start-up read it, decides what is deleted and must be the sealed
// manifest; a missing copy lists nothing and is no refusal. Empty when the run
// may go on; otherwise the text that says why not (a file that is not the sealed one,
// a seal that does not parse). Raises nothing: the run shows it and ends.
std::string RefuseManifestCopy(State& state);

} // namespace installer::engine
