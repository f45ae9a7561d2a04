// Reads any bytes as the update checker's stored decisions, as the shared settings hand them back: they
// are refused, or give a snapshot that is stored again and reads back as the same.

#include "LyrewaveKit/Widget/Updates/WidgetUpdateCacheSnapshot.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace lyrewave;
    const auto snapshot = decodeCachedSnapshot(Bytes(data, data + size));
    if (!snapshot)
        return 0;
    // Every text came from JSON, so every snapshot that was read can be stored.
    const auto stored = encodeCachedSnapshot(*snapshot);
    if (!stored)
        std::abort();
    const auto again = decodeCachedSnapshot(stored);
    if (!again || again->decisions != snapshot->decisions || again->entries != snapshot->entries)
        std::abort();
    for (const auto& [id, entry] : snapshot->entries)
        if (id != entry.id)
            std::abort();
    return 0;
}
