// Reads any bytes as the pending-listens file: it either refuses them or gives entries that write back and
// read again as the same.

#include "LyrewaveKit/ListenBrainz/ListenBrainzQueue.h"
#include "Platform/Coding/Coding.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace lyrewave;
    const auto entries = JsonDecoder{}.tryDecode<std::vector<PendingListen>>(ByteView(data, size));
    if (!entries)
        return 0;
    const auto again = JsonDecoder{}.tryDecode<std::vector<PendingListen>>(JsonEncoder{}.encode(*entries));
    if (again != entries)
        std::abort();
    return 0;
}
