/*
 * Hashes a byte stream in chunks with chunk_ and feeds each chunk's digest to outer_, whose result
 * is the seal digest.
 */
#include "platform/digest.h"

#include "common/error.h"
#include "common/texts.h"

#include <algorithm>

namespace installer::platform {

void ChunkedDigest::Update(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    while (size > 0) {
        // Never reaches past the chunk's end: with 1048570 bytes already in the chunk, 10 more are
        // split into 6 and 4.
        const std::size_t part = std::min(size, kDigestChunk - inChunk_);
        chunk_.Update(bytes, part);
        bytes += part;
        size -= part;
        inChunk_ += part;
        if (inChunk_ == kDigestChunk) {
            AddChunkDigest(chunk_.Finish());
            inChunk_ = 0;
        }
    }
}

Digest ChunkedDigest::Finish() {
    // Only a started chunk is closed here, so exactly 1048576 bytes make one chunk, not two.
    if (inChunk_ > 0) {
        AddChunkDigest(chunk_.Finish());
        inChunk_ = 0;
    }
    return outer_.Finish();
}

void RaiseNoDigest() {
    throw Error(std::string(texts::kNoDigest));
}

Digest SealDigestOf(std::string_view bytes) {
    ChunkedDigest digest;
    digest.Update(bytes.data(), bytes.size());
    return digest.Finish();
}

} // namespace installer::platform
