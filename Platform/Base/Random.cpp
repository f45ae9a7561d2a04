/*
 * Fills a buffer from getrandom, retrying interrupted calls and throwing on other failures.
 */
#include "Platform/Base/Random.h"

#include "Platform/Base/SystemCall.h"

#include <sys/random.h>

namespace lyrewave {

Bytes secureRandomBytes(std::size_t count) {
    Bytes bytes(count);
    // One call may deliver fewer bytes than asked for.
    for (std::size_t filled = 0; filled < count;) {
        const auto fill = [&] { return ::getrandom(bytes.data() + filled, count - filled, 0); };
        filled += checked(retryingInterrupted(fill), "getrandom");
    }
    return bytes;
}

} // namespace lyrewave
