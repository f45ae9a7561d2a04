#include "Platform/Base/Random.h"

#include "Platform/Base/SystemCall.h"

#include <fmt/format.h>

#include <sys/random.h>

namespace lyrewave {

Bytes secureRandomBytes(std::size_t count) {
    Bytes bytes(count);
    for (std::size_t filled = 0; filled < count;) {
        const auto fill = [&] { return ::getrandom(bytes.data() + filled, count - filled, 0); };
        filled += checked(retryingInterrupted(fill), "getrandom");
    }
    return bytes;
}

std::string UUID::text(std::span<const std::uint8_t, 16> bytes) {
    const auto group = [&](std::size_t start, std::size_t count) {
        return fmt::join(bytes.begin() + start, bytes.begin() + start + count, "");
    };
    return fmt::format("{:02X}-{:02X}-{:02X}-{:02X}-{:02X}", group(0, 4), group(4, 2), group(6, 2),
                       group(8, 2), group(10, 6));
}

std::string UUID::random() {
    Bytes bytes = secureRandomBytes(16);
    bytes[6] = (bytes[6] & 0x0F) | 0x40; // version 4
    bytes[8] = (bytes[8] & 0x3F) | 0x80; // RFC 4122 variant
    return text(std::span(bytes).first<16>());
}

} // namespace lyrewave
