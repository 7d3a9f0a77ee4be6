#include "engine/seal_check.h"

#include "common/error.h"
#include "common/texts.h"

#include <algorithm>

namespace installer::engine {

namespace {

std::string MismatchText(std::string_view path) {
    return texts::Format(texts::kSealMismatch, path);
}

[[noreturn]] void Mismatch(std::string_view path) {
    throw Error(MismatchText(path));
}

// Why the program's seal cannot be used; empty for one that can (or none).
std::string RefusedSealText(SealState read, std::string_view program) {
    return read == SealState::Malformed  ? texts::Format(texts::kSealBroken, program)
           : read == SealState::Outdated ? texts::Format(texts::kSealOutdated, program)
                                         : std::string();
}

// The bytes hashed are the ones read through the handle that holds the file.
platform::Digest HeldDigest(State& state, const std::string& path) {
    auto held = state.system.ReadHeld(path);
    if (!held) {
        Mismatch(path);
    }
    state.programHold = std::move(held->hold);
    return platform::SealDigestOf(held->bytes);
}

// Whether the manifest's bytes, as read once at start-up, are the sealed ones.
bool IsSealedManifest(const State& state) {
    return state.Manifest.Held() &&
           platform::SealDigestOf(state.Manifest.Bytes()) == state.seal.manifest;
}

} // namespace

void ReadOwnSeal(State& state) {
    const SealState read = ReadSeal(state.system.SealPayload(), state.seal);
    state.sealed = read == SealState::Sealed;
    if (std::string refused = RefusedSealText(read, state.system.ProgramPath()); !refused.empty()) {
        throw Error(std::move(refused));
    }
}

void CheckPackageAtStart(State& state) {
    ReadOwnSeal(state);
    if (!state.sealed) {
        return;
    }
    const auto& manifest = state.Manifest.Path();
    if (!manifest) {
        Mismatch(texts::kManifestName);
    }
    if (!IsSealedManifest(state)) {
        Mismatch(*manifest);
    }
    const auto end = state.seal.files.begin() + static_cast<std::ptrdiff_t>(state.seal.count);
    if (!state.packageHeld &&
        std::any_of(state.seal.files.begin(), end, [](const SealEntry& e) { return e.program; })) {
        state.programDigest = HeldDigest(state, state.system.ProgramPath());
    }
    state.packageHeld = true;
}

void CheckLicence(const State& state, std::string_view path, std::string_view bytes) {
    if (state.sealed && platform::SealDigestOf(bytes) != state.seal.licence) {
        Mismatch(path);
    }
}

void CheckInstalledCopy(State& state, std::size_t index, const std::string& source,
                        const std::string& target, const platform::Digest& written) {
    if (!state.sealed) {
        return;
    }
    const Seal& seal = state.seal;
    std::optional<platform::Digest> expected;
    if (index < seal.count) {
        expected = seal.files[index].program ? state.programDigest : seal.files[index].digest;
    }
    if (!expected || written != *expected) {
        state.system.DeleteOneFile(target);
        Mismatch(source);
    }
}

std::string RefuseManifestCopy(State& state) {
    const SealState read = ReadSeal(state.system.SealPayload(), state.seal);
    state.sealed = read == SealState::Sealed;
    if (read != SealState::Sealed && read != SealState::Unsealed) {
        return RefusedSealText(read, state.system.ProgramPath());
    }
    // Without an entry, or without a copy, no manifest is read and nothing it could
    // list is deleted: only a copy that is there and not the sealed one is refused.
    if (state.sealed && state.Manifest.Held() && !IsSealedManifest(state)) {
        return MismatchText(*state.Manifest.Path());
    }
    return {};
}

} // namespace installer::engine
