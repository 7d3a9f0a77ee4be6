#pragma once

// What a sealed program checks. An unsealed program checks nothing and behaves as
// it always has. Each check raises a SealError that names the file when it fails.

#include "common/error.h"
#include "engine/state.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace installer::engine {

// The package is not the one the program was sealed with, or the seal cannot be read:
// the program ends rather than go on.
class SealError : public Error {
public:
    using Error::Error;
};

// Reads the running program's seal into `state` (nothing for an unsealed program).
// Raises "Das Siegel von ... ist beschädigt" for a seal that does not parse.
void ReadOwnSeal(State& state);

// Install mode, before the licence is shown and again before the run: reads the seal;
// the manifest, and the program's own file when the seal lists it, are held unchanged
// for the rest of the process (every later walk reads the manifest again) and must
// match the seal.
void CheckPackageAtStart(State& state);

// The licence file's bytes as they were read for showing.
void CheckLicence(const State& state, std::string_view path, std::string_view bytes);

// The copy of the file list's entry `index` at `target`, just made: a copy that is
// not the sealed file is deleted again before the error is raised.
void CheckInstalledCopy(State& state, std::size_t index, const std::string& source,
                        const std::string& target);

// Uninstall mode, before anything is deleted: reads the seal; the manifest copy in the
// installation folder decides what is deleted and must be the sealed manifest.
void CheckManifestCopy(State& state);

} // namespace installer::engine
