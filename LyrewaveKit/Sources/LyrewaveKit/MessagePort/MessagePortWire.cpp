/*
 * Joins secret and payload into one frame and, at the other end, gives the payload back only if
 * the frame starts with the expected secret.
 */
#include "LyrewaveKit/MessagePort/MessagePortWire.h"

namespace lyrewave::MessagePortWire {

std::optional<Bytes> seal(const std::optional<Bytes>& payload, ByteView secret) {
    if (secret.size() != secretSize)
        return std::nullopt;
    Bytes frame(secret.begin(), secret.end());
    if (payload)
        frame.insert(frame.end(), payload->begin(), payload->end());
    return frame;
}

std::optional<Bytes> open(const std::optional<Bytes>& frame, ByteView expectedSecret) {
    if (expectedSecret.size() != secretSize || !frame || frame->size() < secretSize)
        return std::nullopt;
    // Volatile, so that the compiler cannot stop at the first difference.
    volatile std::uint8_t difference = 0;
    // Bits that differ stay set: 0x41 against 0x43 leaves 0x02, and later equal bytes cannot clear
    // it.
    for (std::size_t index = 0; index < secretSize; ++index)
        difference = difference | ((*frame)[index] ^ expectedSecret[index]);
    if (difference != 0)
        return std::nullopt;
    // A 40-byte frame gives its last 8 bytes; one of exactly 32 gives an empty payload, not
    // nothing.
    return Bytes(frame->begin() + secretSize, frame->end());
}

} // namespace lyrewave::MessagePortWire
