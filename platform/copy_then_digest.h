#pragma once

// Copies hashed right after they are written, through the system's own copy and
// digest: for a system where nothing can change a file between the two (the
// in-memory Windows, and the check tool's systems built on it).

#include "platform/system.h"

#include <functional>
#include <string>
#include <vector>

namespace installer::platform {

class CopyThenDigest final : public DigestingCopier {
public:
    // `afterEach`, when given, is called with the target of each copy once its digest
    // is taken: a test's way to change files between a copy and its check.
    explicit CopyThenDigest(
        System& system,
        std::function<void(std::string_view source, std::string_view target)> afterEach = {})
        : system_(system), afterEach_(std::move(afterEach)) {}

    std::optional<std::size_t> Copy(std::string_view source, std::string_view target) override {
        if (!system_.CopyFileTo(source, target, false)) {
            return std::nullopt;
        }
        const auto digest = system_.FileDigest(target);
        if (!digest) {
            return std::nullopt;
        }
        digests_.push_back(*digest);
        if (afterEach_) {
            afterEach_(source, target);
        }
        return digests_.size() - 1;
    }

    Digest DigestOf(std::size_t number) override { return digests_.at(number); }
    void Settle() override {}

private:
    System& system_;
    std::function<void(std::string_view, std::string_view)> afterEach_;
    std::vector<Digest> digests_;
};

} // namespace installer::platform
