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

// Held first, then hashed: what was hashed is what every later read sees.
platform::Digest HeldDigest(State& state, const std::string& path) {
    if (!state.packageHeld && !state.system.HoldUnchanged(path)) {
        Mismatch(path);
    }
    const auto digest = state.system.FileDigest(path);
    if (!digest) {
        Mismatch(path);
    }
    return *digest;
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
    if (HeldDigest(state, *manifest) != state.seal.manifest) {
        Mismatch(*manifest);
    }
    const auto end = state.seal.files.begin() + static_cast<std::ptrdiff_t>(state.seal.count);
    if (std::any_of(state.seal.files.begin(), end, [](const SealEntry& e) { return e.program; })) {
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
    const auto& manifest = state.Manifest.Path();
    // Without an entry no manifest is read, and nothing it could list is deleted.
    if (state.sealed && manifest && state.system.FileDigest(*manifest) != state.seal.manifest) {
        return MismatchText(*manifest);
    }
    return {};
}

} // namespace installer::engine
