#include "engine/seal.h"

#include <algorithm>

namespace installer::engine {

namespace {

constexpr std::string_view kMagic = "SEAL";
constexpr std::uint8_t kVersion = 2;
constexpr std::uint8_t kLastOutdatedVersion = 1;
constexpr std::size_t kHeader = 8;
constexpr std::size_t kEntry = 1 + 32;
constexpr std::uint8_t kKindFile = 0;
constexpr std::uint8_t kKindProgram = 1;

std::uint8_t Byte(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint8_t>(bytes[at]);
}

platform::Digest DigestAt(std::string_view bytes, std::size_t at) {
    platform::Digest digest{};
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), digest.size(), digest.begin());
    return digest;
}

void Append(std::string& bytes, const platform::Digest& digest) {
    bytes.append(digest.begin(), digest.end());
}

} // namespace

std::size_t SealLength(std::size_t entries) {
    return kHeader + 2 * sizeof(platform::Digest) + entries * kEntry;
}

SealState ReadSeal(std::string_view payload, Seal& seal) {
    if (payload.find_first_not_of('\0') == std::string_view::npos) {
        return SealState::Unsealed;
    }
    if (payload.size() <= kMagic.size() || payload.substr(0, kMagic.size()) != kMagic) {
        return SealState::Malformed;
    }
    // An older seal is told by its version alone: its layout is not this one's.
    if (const std::uint8_t version = Byte(payload, 4); version != kVersion) {
        return version >= 1 && version <= kLastOutdatedVersion ? SealState::Outdated
                                                               : SealState::Malformed;
    }
    if (payload.size() < kHeader) {
        return SealState::Malformed;
    }
    const std::size_t count = Byte(payload, 5);
    const std::size_t length = Byte(payload, 6) | (std::size_t{Byte(payload, 7)} << 8);
    // Anything after the seal would be a remnant of another: refuse it.
    if (count > kMaxSealEntries || length != SealLength(count) || length > payload.size() ||
        payload.find_first_not_of('\0', length) != std::string_view::npos) {
        return SealState::Malformed;
    }
    seal = Seal{};
    seal.manifest = DigestAt(payload, kHeader);
    seal.licence = DigestAt(payload, kHeader + 32);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = kHeader + 64 + i * kEntry;
        const std::uint8_t kind = Byte(payload, at);
        SealEntry& entry = seal.files[i];
        entry.program = kind == kKindProgram;
        entry.digest = DigestAt(payload, at + 1);
        if (kind > kKindProgram || (entry.program && entry.digest != platform::Digest{})) {
            return SealState::Malformed;
        }
    }
    seal.count = count;
    return SealState::Sealed;
}

ParsedSeal ParseSeal(std::string_view payload) {
    ParsedSeal parsed;
    parsed.state = ReadSeal(payload, parsed.seal);
    return parsed;
}

std::string EncodeSeal(const Seal& seal, std::size_t size) {
    const std::size_t length = SealLength(seal.count);
    std::string bytes(kMagic);
    bytes += static_cast<char>(kVersion);
    bytes += static_cast<char>(seal.count);
    bytes += static_cast<char>(length & 0xFF);
    bytes += static_cast<char>(length >> 8);
    Append(bytes, seal.manifest);
    Append(bytes, seal.licence);
    for (std::size_t i = 0; i < seal.count; ++i) {
        const SealEntry& entry = seal.files[i];
        bytes += static_cast<char>(entry.program ? kKindProgram : kKindFile);
        Append(bytes, entry.program ? platform::Digest{} : entry.digest);
    }
    bytes.resize(std::max(size, length), '\0');
    return bytes;
}

} // namespace installer::engine
