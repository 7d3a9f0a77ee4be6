#pragma once

// Copies hashed while they are written: the window thread reads each chunk of the
// source once and writes it, and worker threads hash what was written, one chunk each,
// while the copy (and the next one) goes on. Memory stays bounded: a copy waits for a
// free buffer when the workers are behind.

#include "platform/digesting_copier.h"

#include <functional>
#include <memory>

namespace installer::platform::win32 {

// `serveWindows` is called now and then during a copy and whenever messages come in
// while the window thread waits; empty where no window needs serving. Raises when
// the system cannot hash.
std::unique_ptr<DigestingCopier> MakeDigestingCopier(std::function<void()> serveWindows,
                                                     std::function<void()> whileCopying);

} // namespace installer::platform::win32
