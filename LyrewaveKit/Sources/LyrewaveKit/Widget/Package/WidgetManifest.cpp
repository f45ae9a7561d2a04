/*
 * Converts manifests to and from JSON; `decode` reports what is wrong by throwing, `load` only
 * that there is none.
 */
#include "LyrewaveKit/Widget/Package/WidgetManifest.h"

#include "Platform/Coding/Coding.h"
#include "Platform/Files/Files.h"

namespace lyrewave {

WidgetManifest WidgetManifest::decode(ByteView json) {
    return JsonDecoder{}.decode<WidgetManifest>(json);
}

Bytes WidgetManifest::encode() const {
    // Keys keep the order in which `codingFields` names them.
    return JsonEncoder{.keys = JsonKeyOrder::added}.encode(*this);
}

std::optional<WidgetManifest> WidgetManifest::load(const Path& bundle) {
    const auto bytes = Files::tryRead(bundle / "manifest.json");
    if (!bytes)
        return std::nullopt;
    return JsonDecoder{}.tryDecode<WidgetManifest>(*bytes);
}

} // namespace lyrewave
