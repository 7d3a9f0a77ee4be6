#include "engine/seal_check.h"

#include "common/texts.h"

namespace installer::engine {

namespace {

[[noreturn]] void Mismatch(std::string_view path) {
    throw SealError(texts::Format(texts::kSealMismatch, path));
}

void RequireDigest(State& state, const std::string& path, const platform::Digest& sealed) {
    if (state.system.FileDigest(path) != sealed) {
        Mismatch(path);
    }
}

} // namespace

void ReadOwnSeal(State& state) {
    const ParsedSeal parsed = ParseSeal(state.system.SealPayload());
    if (parsed.state == SealState::Malformed) {
        throw SealError(texts::Format(texts::kSealBroken, state.system.ProgramPath()));
    }
    state.seal.reset();
    if (parsed.state == SealState::Sealed) {
        state.seal = parsed.seal;
    }
}

void CheckPackageAtStart(State& state) {
    ReadOwnSeal(state);
    if (!state.seal) {
        return;
    }
    platform::System& system = state.system;
    const auto& manifest = state.Manifest.Path();
    const std::string path = manifest.value_or(std::string(texts::kManifestName));
    // Held first, then hashed: what was hashed is what every later read sees.
    if (!manifest || !system.HoldUnchanged(path)) {
        Mismatch(path);
    }
    RequireDigest(state, path, state.seal->manifest);

    for (const SealEntry& entry : state.seal->files) {
        if (entry.program) {
            const std::string program = system.ProgramPath();
            if (!system.HoldUnchanged(program)) {
                Mismatch(program);
            }
            state.programDigest = system.FileDigest(program);
            if (!state.programDigest) {
                Mismatch(program);
            }
            break;
        }
    }
}

void CheckLicence(const State& state, std::string_view path, std::string_view bytes) {
    if (state.seal && platform::Sha256Of(bytes) != state.seal->licence) {
        Mismatch(path);
    }
}

void CheckInstalledCopy(State& state, std::size_t index, const std::string& source,
                        const std::string& target) {
    if (!state.seal) {
        return;
    }
    const auto& files = state.seal->files;
    std::optional<platform::Digest> expected;
    if (index < files.size()) {
        expected = files[index].program ? state.programDigest : files[index].digest;
    }
    const auto copied = state.system.FileDigest(target);
    if (!expected || !copied || *copied != *expected) {
        state.system.DeleteOneFile(target);
        Mismatch(source);
    }
}

void CheckManifestCopy(State& state) {
    ReadOwnSeal(state);
    const auto& manifest = state.Manifest.Path();
    // Without an entry no manifest is read, and nothing it could list is deleted.
    if (!state.seal || !manifest) {
        return;
    }
    RequireDigest(state, *manifest, state.seal->manifest);
}

} // namespace installer::engine
