// Arbitrary bytes as the seal a program carries, read as the program reads its own.
// Whatever they hold, the reading stays within them (the sanitizers see to that), and:
// - only bytes that are all zeros read as no seal;
// - an older seal is told by its magic and version alone, whatever follows;
// - a seal that reads holds at most 26 entries and is exactly the encoding of what
//   was read: no byte of it goes unchecked, so no two payloads read as one seal.

#include "engine/seal.h"
#include "tests/fuzz/invariant.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace installer::fuzz {
namespace {

void Check(std::string_view payload) {
    const engine::ParsedSeal parsed = engine::ParseSeal(payload);
    const bool zeros = std::all_of(payload.begin(), payload.end(), [](char c) { return c == 0; });
    Require((parsed.state == engine::SealState::Unsealed) == zeros, "only zeros are unsealed",
            payload);
    const bool older = payload.size() > 4 && payload.substr(0, 4) == "SEAL" && payload[4] == 1;
    Require((parsed.state == engine::SealState::Outdated) == older,
            "version 1 and only it is an older seal", payload);
    if (parsed.state == engine::SealState::Sealed) {
        Require(parsed.seal.count <= engine::kMaxSealEntries, "at most 26 entries", payload);
        Require(engine::EncodeSeal(parsed.seal, payload.size()) == payload,
                "a seal is exactly its encoding", payload);
    }
}

} // namespace
} // namespace installer::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    installer::fuzz::Check(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
