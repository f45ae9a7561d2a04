/*
 * Converts the update feed between JSON and its structs. Reading checks the outer shape first and
 * throws `JsonError` on a mismatch, then takes the entries one by one, sorting them into readable
 * and incompatible lists. Writing covers the readable list alone.
 */
#include "LyrewaveKit/Widget/Updates/WidgetUpdateFeed.h"

#include "Platform/Coding/Coding.h"

namespace lyrewave {

namespace {

std::optional<WidgetIncompatibleFeedEntry> probe(const Json& element) {
    const auto text = [&](std::string_view key) -> const std::string* {
        const Json* member = element.find(key);
        return member ? member->getIf<std::string>() : nullptr;
    };
    const std::string* id = text("id");
    const std::string* version = text("version");
    const std::string* minimum = text("minLyrewaveVersion");
    if (!id || !version || !minimum)
        return std::nullopt;
    return WidgetIncompatibleFeedEntry{*id, *version, *minimum};
}

} // namespace

WidgetUpdateFeed WidgetUpdateFeed::fromJsonValue(const Json& json) {
    if (!json.getIf<Json::Object>())
        throw JsonError("expected an object", JsonError::Kind::typeMismatch);
    const JsonDecoder decoder;
    WidgetUpdateFeed feed;
    const Json* version = json.find("feedVersion");
    if (!version)
        throw JsonError("feedVersion is missing", JsonError::Kind::keyNotFound);
    feed.feedVersion = decoder.fromJson<std::int64_t>(*version);
    // A null line reads like an absent one; a value of another type throws and fails the whole
    // feed.
    if (const Json* line = json.find("appLine"); line && !line->isNull())
        feed.appLine = decoder.fromJson<std::string>(*line);
    const Json* widgets = json.find("widgets");
    if (!widgets)
        throw JsonError("widgets is missing", JsonError::Kind::keyNotFound);
    const auto* elements = widgets->getIf<Json::Array>();
    if (!elements)
        throw JsonError("widgets: expected an array", JsonError::Kind::typeMismatch);
    for (const Json& element : *elements) {
        // The `try` encloses a single element, so a bad entry costs only itself. One that fails to
        // decode but has the texts id "a", version "2.0.0" and minimum "5.0.0" is kept as
        // incompatible; without the minimum it vanishes.
        try {
            feed.widgets.push_back(decoder.fromJson<WidgetUpdateFeedEntry>(element));
        } catch (const JsonError&) {
            if (auto incompatible = probe(element))
                feed.incompatibleEntries.push_back(std::move(*incompatible));
        }
    }
    return feed;
}

// Entries that were incompatible or dropped on reading are absent here, so a decoded feed encoded
// again need not match the bytes that were signed.
Json WidgetUpdateFeed::jsonValue() const {
    const JsonEncoder encoder;
    Json::Object object;
    object.emplace("feedVersion", feedVersion);
    if (appLine)
        object.emplace("appLine", *appLine);
    Json::Array entries;
    for (const WidgetUpdateFeedEntry& entry : widgets)
        entries.push_back(encoder.toJson(entry));
    object.emplace("widgets", std::move(entries));
    return object;
}

WidgetUpdateFeed WidgetUpdateFeed::decode(ByteView json) {
    return fromJsonValue(Json::parse(json));
}

Bytes WidgetUpdateFeed::encode() const {
    return JsonEncoder{.keys = JsonKeyOrder::added}.encode(*this);
}

} // namespace lyrewave
