#pragma once

// Where the program keeps its seal: a fixed area of its own read-only data, found in
// the file by the locator at its start and overwritten in place by the sealing
// script. Being part of the image, it is covered by the program's signature, and
// the program reads it from its mapped image, never from the file on disk, which
// could be replaced once the program has started.

#include <cstddef>
#include <string_view>

namespace installer::platform {

inline constexpr std::string_view kSealLocator = "<<ZandorikSeal>>";
inline constexpr std::size_t kSealAreaSize = 1024;
// What follows the locator: the seal itself, all zeros while the program is unsealed.
inline constexpr std::size_t kSealPayloadSize = kSealAreaSize - kSealLocator.size();

} // namespace installer::platform
