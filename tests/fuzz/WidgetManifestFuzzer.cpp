// Reads any bytes as a widget's "manifest.json": it either refuses them or gives a manifest that writes back
// and reads again as the same text. The check for a newer build's manifest takes any object without failing.

#include "LyrewaveKit/Widget/Package/WidgetAppCompatibility.h"
#include "LyrewaveKit/Widget/Package/WidgetManifest.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace lyrewave;
    const ByteView input(data, size);
    try {
        const Json json = Json::parse(input);
        if (const auto* object = json.getIf<Json::Object>())
            (void)WidgetAppCompatibility::usesNewerManifestFeatures(*object);
    } catch (const JsonError&) {
    }
    try {
        const Bytes written = WidgetManifest::decode(input).encode();
        if (WidgetManifest::decode(written).encode() != written)
            std::abort();
    } catch (const JsonError&) {
    }
    return 0;
}
