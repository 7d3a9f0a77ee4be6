#include "platform/win32/seal_area.h"

#include "platform/seal_area.h"

namespace installer::platform::win32 {

namespace {

// Volatile, so that the compiler reads what the file holds after sealing instead of
// the zeros it was built with. The locator is spelt once, here: it must occur only
// once in the program's file.
const volatile char kSealArea[kSealAreaSize] = "<<ZandorikSeal>>";
static_assert(sizeof "<<ZandorikSeal>>" - 1 == kSealLocator.size());

} // namespace

std::string SealPayload() {
    std::string payload(kSealPayloadSize, '\0');
    for (std::size_t i = 0; i < kSealPayloadSize; ++i) {
        payload[i] = kSealArea[kSealLocator.size() + i];
    }
    return payload;
}

} // namespace installer::platform::win32
