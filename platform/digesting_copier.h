#pragma once

// Copies whose digest is taken of exactly the bytes written, while they are written:
// the source is read once, through one handle, and the digest is taken of what reached
// the target, read back while the copy still holds it and nothing else can write it.
// A check of that digest cannot be fooled by a source or a target changed between the
// copy and the check. The hashing may go on after the copy returns (on other
// processors), so that the next copy need not wait for it.

#include "platform/digest.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace installer::platform {

class DigestingCopier {
public:
    virtual ~DigestingCopier() = default;

    // Copies `source` onto `target` as System::CopyFileTo(source, target, false) does:
    // an existing target is replaced, the copy takes the source's attributes (the
    // read-only one included) and its time of last change, and a new target that
    // fails half-way is removed again. The copy's number for DigestOf, counting from
    // 0 with each call; nothing when the copy failed.
    virtual std::optional<std::size_t> Copy(std::string_view source, std::string_view target) = 0;

    // SealDigestOf the bytes that copy `number` wrote. Waits while they are still
    // being hashed, the program's windows served meanwhile. Raises when the system
    // could not hash them.
    virtual Digest DigestOf(std::size_t number) = 0;

    // Waits until every copy is hashed and its target let go, the windows served
    // meanwhile: before copies not yet checked are deleted.
    virtual void Settle() = 0;
};

} // namespace installer::platform
