#pragma once

// The seal: the digests of the manifest, the licence text and every file of the
// manifest's list, in the order of the walk, carried inside the signed program.
//
// Layout (little-endian), at the start of the seal payload:
//   "SEAL", version 2, entry count n (at most 26), length u16 = 72 + 33 n,
//   manifest digest (32), licence digest (32),
//   n entries of: kind (0 a file and its digest, 1 the program itself, digest zero), digest (32);
//   zeros up to the payload's end.
// A payload of zeros only is an unsealed program. Each digest is SealDigestOf the
// file (platform/digest.h); version 1 held plain SHA-256 digests and is refused.

#include "platform/digest.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace installer::engine {

struct SealEntry {
    // The program's own file cannot carry its own digest: its copy is compared with
    // the running program's file instead.
    bool program = false;
    platform::Digest digest{};

    bool operator==(const SealEntry&) const = default;
};

inline constexpr std::size_t kMaxSealEntries = 26;

struct Seal {
    platform::Digest manifest{};
    platform::Digest licence{};
    // A fixed array: a seal is small, and the program carries no allocation for it.
    std::array<SealEntry, kMaxSealEntries> files{};
    std::size_t count = 0;

    void Add(const SealEntry& entry) { files.at(count++) = entry; }
    bool operator==(const Seal&) const = default;
};

// Outdated: a seal of an older format, made by an older sealing script.
enum class SealState { Unsealed, Sealed, Outdated, Malformed };

struct ParsedSeal {
    SealState state = SealState::Unsealed;
    Seal seal; // when Sealed
};

// Reads `payload` only within its bounds, whatever it holds; `seal` is filled when
// the payload is a seal (and left in any state otherwise).
SealState ReadSeal(std::string_view payload, Seal& seal);
ParsedSeal ParseSeal(std::string_view payload);

// The payload for `seal`, `size` bytes (at least SealLength of it).
std::string EncodeSeal(const Seal& seal, std::size_t size);
std::size_t SealLength(std::size_t entries);

} // namespace installer::engine
