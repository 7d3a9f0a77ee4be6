#pragma once

// The process-wide state: created once by the program entry, filled by start-up,
// and handed by reference to every run. It lives until the process ends.

#include "engine/folders.h"
#include "engine/manifest.h"
#include "engine/seal.h"
#include "platform/system.h"

#include <memory>
#include <optional>

namespace installer::engine {

struct State : Folders {
    explicit State(platform::System& os) : system(os), Manifest(os) {}
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    platform::System& system;
    // The one registry accessor; its root is set again before every use.
    std::unique_ptr<platform::Registry> SettingsRegistry;
    ManifestFile Manifest;
    // The program's seal, once read: `sealed` is false for an unsealed program.
    Seal seal;
    bool sealed = false;
    // The program's own file as it was when the seal was checked at start-up, the
    // hold that keeps it so, and whether the package was checked already.
    std::optional<platform::Digest> programDigest;
    std::unique_ptr<platform::FileHold> programHold;
    bool packageHeld = false;
};

} // namespace installer::engine
