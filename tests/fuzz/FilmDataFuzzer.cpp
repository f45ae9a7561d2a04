// Reads any bytes as the saved files of a film data directory: the Last.fm answers, the album catalogue and
// the listening history. Each reader refuses exactly what its documentation refuses, with its kind of
// failure; the offline responder answers every question with a JSON object or its fixed refusal, never
// more tracks or albums than asked for and with the scrobbles landed during the take at the head; and the
// pages' clock is set or refused as a mismatch.
//
// Input, NUL between the parts, an empty part being a file that is not there: "data/user.getInfo.json",
// "data/user.getLovedTracks.json", "data/user.getRecentTracks.json", "data/user.getTopAlbums.7day.json",
// "covers/albums.json", "data/history.json".

#include "LyrewaveKit/Film/Staging/FilmAlbumCatalog.h"
#include "LyrewaveKit/Film/Staging/FilmDataError.h"
#include "LyrewaveKit/Film/Staging/FilmHistoryResponder.h"
#include "LyrewaveKit/Film/Staging/FilmLastFmData.h"
#include "LyrewaveKit/Film/Staging/FilmLastFmResponder.h"
#include "LyrewaveKit/Film/Staging/FilmPageClock.h"
#include "Platform/Coding/Coding.h"
#include "tests/fuzz/Support/FuzzInput.h"

#include <cmath>
#include <cstdlib>

namespace {

using namespace lyrewave;

using FuzzInput::check;

std::optional<Json> objectOf(ByteView bytes) {
    try {
        Json json = Json::parse(bytes);
        if (json.getIf<Json::Object>())
            return json;
    } catch (const JsonError&) {
    }
    return std::nullopt;
}

const Json* memberOf(const Json* json, std::string_view key) {
    return json ? json->find(key) : nullptr;
}

/// What `load` must make of the files: nothing when it succeeds, else the kind of its failure.
std::optional<FilmDataError::Kind> expectedFailure(const std::vector<ByteView>& parts) {
    if (parts[0].empty())
        return FilmDataError::Kind::unreadable;
    const auto info = objectOf(parts[0]);
    const Json* name = memberOf(memberOf(info ? &*info : nullptr, "user"), "name");
    if (!name || !name->getIf<std::string>())
        return FilmDataError::Kind::malformed;
    for (std::size_t index = 1; index <= 3; ++index)
        if (!parts[index].empty() && !objectOf(parts[index]))
            return FilmDataError::Kind::malformed;
    return std::nullopt;
}

void loadData(const Path& folder, const std::vector<ByteView>& parts) {
    const auto expected = expectedFailure(parts);
    try {
        const FilmLastFmData data = FilmLastFmData::load(folder);
        check(!expected);
        check(data.topAlbums.contains(LastFmPeriod::week) == !parts[3].empty() && data.topAlbums.size() <= 1);
        const std::size_t albums =
            data.topAlbums.contains(LastFmPeriod::week) ? data.topAlbums.at(LastFmPeriod::week).size() : 0;
        for (const std::int64_t limit : {std::int64_t{-1}, std::int64_t{0}, std::int64_t{1}, INT64_MAX})
            check(data.topAlbumsFor(LastFmPeriod::week, limit).size() ==
                  (limit <= 0 ? 0 : std::min<std::uint64_t>(albums, static_cast<std::uint64_t>(limit))));
        check(data.topAlbumsFor(LastFmPeriod::overall, 5).empty());
    } catch (const FilmDataError& error) {
        check(expected == error.kind());
    }
}

void loadCatalog(const Path& folder, ByteView content) {
    try {
        const FilmAlbumCatalog catalog = FilmAlbumCatalog::load(folder);
        check(!content.empty());
        for (const auto& [key, words] : catalog.entries) {
            const FilmAlbum album = catalog.resolved(FilmAlbum{.key = key});
            check(album.title == words.title && album.artist == words.artist && album.album == words.album);
            // The script's own words win.
            check(catalog.resolved(FilmAlbum{.key = key, .title = "t", .artist = "a", .album = "b"}).title ==
                  "t");
        }
    } catch (const FilmDataError& error) {
        check(error.kind() ==
              (content.empty() ? FilmDataError::Kind::unreadable : FilmDataError::Kind::malformed));
        check(content.empty() ||
              !JsonDecoder{}.tryDecode<std::map<std::string, FilmAlbumCatalog::Words>>(content));
    }
}

/// The answer's document, or nothing for the responder's refusal.
std::optional<Json> answer(const FilmLastFmResponder& responder, LastFmCallRequest request) {
    const LastFmPassthroughResponse response = responder.respond(request);
    check(response.requestId == request.requestId);
    if (!response.data) {
        check(response.errorCode == "network" && response.errorMessage &&
              response.errorMessage->starts_with("film: no saved answer for " + request.method + "?"));
        return std::nullopt;
    }
    check(!response.errorCode);
    const auto document = objectOf(*response.data);
    check(document.has_value());
    return document;
}

std::size_t listSize(const std::optional<Json>& document, std::string_view container, std::string_view list) {
    const Json* value = memberOf(memberOf(document ? &*document : nullptr, container), list);
    const auto* elements = value ? value->getIf<Json::Array>() : nullptr;
    check(elements != nullptr);
    return elements->size();
}

void respond(const Path& folder, const std::vector<ByteView>& parts) {
    FilmLastFmResponder responder(folder);
    std::ignore = answer(responder, {.requestId = "i", .method = "user.getInfo", .params = {}});
    const auto top = answer(
        responder,
        {.requestId = "t", .method = "user.getTopAlbums", .params = {{"period", "7day"}, {"limit", "2"}}});
    if (top)
        check(listSize(top, "topalbums", "album") <= 2);
    // No other text than Last.fm's periods names a file.
    check(!answer(responder,
                  {.requestId = "p", .method = "user.getTopAlbums", .params = {{"period", "../7day"}}}));

    const auto newest = responder.newestSavedScrobbleDate();
    check(!newest || std::isfinite(newest->secondsSince1970));
    const FilmTrackWords words{.title = "Landed", .artist = "Band", .album = "Album"};
    responder.land(words, Date::since1970(1'790'000'000.75));
    const auto recent =
        answer(responder, {.requestId = "r", .method = "user.getRecentTracks", .params = {{"limit", "2"}}});
    if (recent) {
        check(listSize(recent, "recenttracks", "track") <= 2);
        const Json& head = recent->find("recenttracks")->find("track")->getIf<Json::Array>()->front();
        check(*head.find("name") == Json("Landed") && *head.find("date")->find("uts") == Json("1790000000"));
    }
    check(responder.newestSavedScrobbleDate() == newest);

    if (parts[5].empty())
        return;
    const auto calendar = Calendar::inTimeZone("Europe/Warsaw");
    check(calendar.has_value());
    std::optional<FilmHistoryResponder> history;
    try {
        history.emplace(parts[5], *calendar);
    } catch (const JsonError&) {
        return;
    }
    try {
        const double shift =
            FilmPageClock::shift(Date::since1970(1'790'000'000), responder, *history, *calendar);
        check(std::isfinite(shift) && newest.has_value());
        // The clock stands after the newest scrobble.
        if (std::abs(newest->secondsSince1970) < 1e12)
            check(1'790'000'000 + shift > newest->secondsSince1970);
        std::ignore = FilmPageClock::script(shift);
    } catch (const FilmDataError& error) {
        check(error.kind() == FilmDataError::Kind::clockMismatch);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::ignore = FuzzInput::privateHome();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto parts = FuzzInput::parts(ByteView(data, size), 6);
    const Path folder = FuzzInput::emptyFolder("film");
    const std::string_view files[] = {"data/user.getInfo.json",         "data/user.getLovedTracks.json",
                                      "data/user.getRecentTracks.json", "data/user.getTopAlbums.7day.json",
                                      FilmAlbumCatalog::relativePath,   "data/history.json"};
    for (std::size_t index = 0; index < parts.size(); ++index)
        if (!parts[index].empty())
            FuzzInput::write(folder / files[index], parts[index]);
    loadData(folder, parts);
    loadCatalog(folder, parts[4]);
    respond(folder, parts);
    return 0;
}
