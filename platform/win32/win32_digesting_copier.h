#pragma once

// Copies hashed while they are written: the window thread reads each chunk of the
// source once and writes it, and worker threads read each chunk back from the target,
// which the copy holds open meanwhile, and hash it, while the copy (and the next one)
// goes on. The copy waits when the workers are behind, so that they stay a few chunks
// behind at most.

#include "platform/digesting_copier.h"

#include <memory>

namespace installer::platform::win32 {

// How the window thread's windows are served while it copies or waits: `serve`
// handles what has come in (null where no window needs serving), `whileCopying` is
// called after each chunk and serves them as often as is worth it; both get `context`.
struct WindowService {
    void (*serve)(void* context) = nullptr;
    void (*whileCopying)(void* context) = nullptr;
    void* context = nullptr;
};

// Raises when the system cannot hash.
std::unique_ptr<DigestingCopier> MakeDigestingCopier(const WindowService& windows);

} // namespace installer::platform::win32
