/*
 * Builds the shared Last.fm models from the answers saved under a folder's "data". `load` needs
 * the profile and stops without it; loved tracks, recent tracks and the top albums of each period
 * follow, and a file among those that cannot be read is passed over. A list entry that lacks what
 * its model needs is dropped alone, whereas a file that is no JSON object ends the whole load with
 * an exception. `topAlbumsFor` answers from the loaded map and reads nothing from disk.
 */
#include "LyrewaveKit/Film/Staging/FilmLastFmData.h"

#include "LyrewaveKit/Film/Staging/FilmDataError.h"
#include "LyrewaveKit/Film/Staging/FilmSavedJson.h"
#include "LyrewaveKit/LastFm/LastFmReading.h"
#include "Platform/Files/Files.h"

#include <algorithm>

namespace lyrewave {

namespace {

using namespace FilmSavedJson;

/// The document, nothing for a file that cannot be read; `malformed` for one that is no JSON object.
std::optional<Json> readObject(const Path& file) {
    const auto bytes = Files::tryRead(file);
    if (!bytes)
        return std::nullopt;
    auto json = parsedObject(*bytes);
    if (!json)
        throw FilmDataError(FilmDataError::Kind::malformed, file.string());
    return json;
}

// Only a JSON string counts: a number, or the null pointer of a missing member, gives nothing.
std::optional<std::string> text(const Json* value) {
    if (value == nullptr || value->getIf<std::string>() == nullptr)
        return std::nullopt;
    return *value->getIf<std::string>();
}

// Requires a string "name" in `user`, since that result is dereferenced unchecked; `load` tests
// for it before calling.
LastFmUserInfo profile(const Json& user) {
    return {
        .name = *text(member(&user, "name")),
        .realName = text(member(&user, "realname")),
        .url = LastFmReading::url(text(member(&user, "url"))),
        .imageURL = std::nullopt,
        .country = text(member(&user, "country")),
        .playcount = savedInteger(member(&user, "playcount")).value_or(0),
        .artistCount = savedInteger(member(&user, "artist_count")),
        .trackCount = savedInteger(member(&user, "track_count")),
        .albumCount = savedInteger(member(&user, "album_count")),
        .registeredDate =
            savedInteger(member(member(&user, "registered"), "unixtime")).transform([](std::int64_t seconds) {
                // Runs only when an integer was read, so an account without one keeps an empty
                // date instead of 1970.
                return Date::since1970(double(seconds));
            })};
}

// Name and artist are both required; without either the entry gives nothing and `load` leaves it
// out.
std::optional<LastFmAlbum> topAlbum(const Json::Object& object) {
    const Json album(object);
    const auto name = text(member(&album, "name"));
    const auto artist = savedName(member(&album, "artist"));
    if (!name || !artist)
        return std::nullopt;
    return LastFmAlbum{.name = *name,
                       .artist = *artist,
                       .url = LastFmReading::url(text(member(&album, "url"))),
                       .playcount = savedInteger(member(&album, "playcount")),
                       .imageURL = std::nullopt};
}

} // namespace

FilmLastFmData FilmLastFmData::load(const Path& from) {
    const Path data = from / "data";
    FilmLastFmData result;

    const Path infoFile = data / "user.getInfo.json";
    const auto info = readObject(infoFile);
    if (!info)
        throw FilmDataError(FilmDataError::Kind::unreadable, infoFile.string());
    const Json* user = member(&*info, "user");
    if (user == nullptr || user->getIf<Json::Object>() == nullptr || !text(member(user, "name")))
        throw FilmDataError(FilmDataError::Kind::malformed, infoFile.string());
    result.userInfo = profile(*user);

    // The count is zero both without a readable file and when the file holds no integer total.
    if (const auto loved = readObject(data / "user.getLovedTracks.json"))
        result.lovedTracksCount =
            savedInteger(member(member(member(&*loved, "lovedtracks"), "@attr"), "total")).value_or(0);

    if (const auto recent = readObject(data / "user.getRecentTracks.json"))
        for (const auto& object : savedObjects(member(member(&*recent, "recenttracks"), "track")))
            if (auto track = recentTrack(object))
                result.recentTracks.push_back(std::move(*track));

    for (const auto& [period, raw] : casesOf(LastFmPeriod{}))
        if (const auto top = readObject(data / ("user.getTopAlbums." + std::string(raw) + ".json"))) {
            // Creates the entry before any album is accepted, so a saved file without usable
            // albums gives an empty list, while a period without a file has no entry at all.
            auto& albums = result.topAlbums[period];
            for (const auto& object : savedObjects(member(member(&*top, "topalbums"), "album")))
                if (auto album = topAlbum(object))
                    albums.push_back(std::move(*album));
        }
    return result;
}

std::vector<LastFmAlbum> FilmLastFmData::topAlbumsFor(LastFmPeriod period, std::int64_t limit) const {
    const auto found = topAlbums.find(period);
    if (found == topAlbums.end() || limit <= 0)
        return {};
    // The limit is positive by now, so the unsigned cast keeps its value. A limit of 50 over 3
    // albums copies 3, which keeps the end iterator inside the list.
    const auto count = std::min<std::uint64_t>(static_cast<std::uint64_t>(limit), found->second.size());
    return {found->second.begin(), found->second.begin() + static_cast<std::ptrdiff_t>(count)};
}

} // namespace lyrewave
