#include "Platform/Desktop/Mpris/MprisMetadata.h"

namespace lyrewave {

MprisMetadata MprisMetadata::from(const MprisMap& metadata) {
    const auto value = [&](std::string_view key) -> const MprisValue* {
        const auto found = metadata.find(key);
        return found == metadata.end() ? nullptr : &found->second;
    };
    const auto text = [&](std::string_view key) {
        const MprisValue* found = value(key);
        return found ? found->text() : std::nullopt;
    };
    const auto texts = [&](std::string_view key) {
        const MprisValue* found = value(key);
        return found ? found->texts() : std::nullopt;
    };
    const auto integer = [&](std::string_view key) {
        const MprisValue* found = value(key);
        return found ? found->integer() : std::nullopt;
    };
    const MprisValue* rating = value("xesam:userRating");
    return {
        .trackId = text("mpris:trackid"),
        .length = integer("mpris:length"),
        .artUrl = text("mpris:artUrl"),
        .title = text("xesam:title"),
        .artists = texts("xesam:artist"),
        .album = text("xesam:album"),
        .albumArtists = texts("xesam:albumArtist"),
        .genres = texts("xesam:genre"),
        .composers = texts("xesam:composer"),
        .contentCreated = text("xesam:contentCreated"),
        .lastUsed = text("xesam:lastUsed"),
        .useCount = integer("xesam:useCount"),
        .userRating = rating ? rating->number() : std::nullopt,
        .url = text("xesam:url"),
    };
}

} // namespace lyrewave
