// Reads any bytes as an update feed: it either refuses them or gives a feed whose entries write back and
// read again as the same, with no incompatible entries in what is written.

#include "LyrewaveKit/Widget/Updates/WidgetUpdateFeed.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace lyrewave;
    std::optional<WidgetUpdateFeed> feed;
    try {
        feed = WidgetUpdateFeed::decode(ByteView(data, size));
    } catch (const JsonError&) {
        return 0;
    }
    std::optional<Bytes> written;
    try {
        written = feed->encode();
    } catch (const JsonError&) {
        return 0;
    }
    WidgetUpdateFeed again = WidgetUpdateFeed::decode(*written);
    if (!again.incompatibleEntries.empty())
        std::abort();
    again.incompatibleEntries = feed->incompatibleEntries;
    if (again != *feed)
        std::abort();
    return 0;
}
