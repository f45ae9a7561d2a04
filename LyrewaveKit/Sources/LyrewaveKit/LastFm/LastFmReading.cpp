#include "LyrewaveKit/LastFm/LastFmReading.h"

#include "Platform/Http/WebURL.h"

#include <array>
#include <charconv>
#include <clocale>
#include <cstdlib>
#include <string>

namespace lyrewave {

void RecentTracksResponse::RecentTracks::resolve() {
    track.clear();
    if (!trackValue)
        return;
    const JsonDecoder decoder;
    try {
        track = decoder.fromJson<std::vector<TrackData>>(*trackValue);
    } catch (const JsonError&) {
        detail::atKey("track", [&] { track = {decoder.fromJson<TrackData>(*trackValue)}; });
    }
}

namespace LastFmReading {
namespace {

std::optional<std::string> nonEmpty(const std::optional<std::string>& text) {
    return text && !text->empty() ? text : std::nullopt;
}

std::optional<std::int64_t> integerOf(const std::optional<std::string>& text) {
    return text ? integer(*text) : std::nullopt;
}

std::vector<std::string> names(const std::optional<std::vector<NamedRef>>& refs) {
    std::vector<std::string> result;
    if (refs)
        for (const NamedRef& ref : *refs)
            result.push_back(ref.name);
    return result;
}

} // namespace

std::optional<std::int64_t> integer(std::string_view text) {
    std::string_view digits = text;
    bool isNegative = false;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        isNegative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty() || !std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    // Parsed with its sign, so that the most negative value fits.
    const std::string signedDigits = (isNegative ? "-" : "") + std::string(digits);
    std::int64_t value = 0;
    const auto [end, error] =
        std::from_chars(signedDigits.data(), signedDigits.data() + signedDigits.size(), value);
    if (error != std::errc() || end != signedDigits.data() + signedDigits.size())
        return std::nullopt;
    return value;
}

std::optional<double> number(std::string_view text) {
    if (text.empty() || text.front() == '\0' || std::isspace(static_cast<unsigned char>(text.front())))
        return std::nullopt;
    const std::string copy(text);
    if (copy.find('\0') != std::string::npos)
        return std::nullopt;
    // strtod in the C locale, whatever locale the program runs in.
    static const locale_t cLocale = ::newlocale(LC_ALL_MASK, "C", nullptr);
    char* end = nullptr;
    const double value = ::strtod_l(copy.c_str(), &end, cLocale);
    if (end != copy.c_str() + copy.size())
        return std::nullopt;
    return value;
}

std::optional<std::string> url(const std::optional<std::string>& text) {
    if (!text || text->empty() || !WebURL::parse(*text))
        return std::nullopt;
    return text;
}

std::optional<Date> date(const std::optional<std::string>& text) {
    const auto seconds = integerOf(text);
    if (!seconds)
        return std::nullopt;
    return Date::since1970(static_cast<double>(*seconds));
}

std::optional<std::string> bestImageURL(const std::optional<std::vector<ImageData>>& images) {
    if (!images)
        return std::nullopt;
    for (const std::string_view size :
         std::array<std::string_view, 4>{"extralarge", "large", "medium", "small"}) {
        const auto first = std::ranges::find(*images, size, &ImageData::size);
        if (first == images->end() || first->text.empty())
            continue;
        return url(first->text);
    }
    return std::nullopt;
}

LastFmUserInfo userInfo(const UserInfoResponse::UserData& data) {
    return {
        .name = data.name,
        .realName = nonEmpty(data.realname),
        .url = url(data.url),
        .imageURL = bestImageURL(data.image),
        .country = nonEmpty(data.country),
        .playcount = integerOf(data.playcount).value_or(0),
        .artistCount = integerOf(data.artistCount),
        .trackCount = integerOf(data.trackCount),
        .albumCount = integerOf(data.albumCount),
        .registeredDate = data.registered ? date(data.registered->unixtime) : std::nullopt,
    };
}

LastFmRecentTrack recentTrack(const RecentTracksResponse::TrackData& data) {
    return {
        .name = data.name,
        .artist = data.artist.name.value_or(data.artist.text.value_or("")),
        .album = data.album ? data.album->text : std::nullopt,
        .url = url(data.url),
        .imageURL = bestImageURL(data.image),
        .date = data.date ? date(data.date->uts) : std::nullopt,
        .isNowPlaying = data.attr && data.attr->nowplaying == "true",
        .isLoved = data.loved == "1",
    };
}

LastFmRecentTracksPage recentTracksPage(const RecentTracksResponse& response) {
    const auto& attr = response.recenttracks.attr;
    return {
        .tracks = recentTracks(response),
        .page = attr ? integerOf(attr->page).value_or(1) : 1,
        .totalPages = attr ? integerOf(attr->totalPages).value_or(1) : 1,
        .total = attr ? integerOf(attr->total) : std::nullopt,
    };
}

LastFmTrackInfo trackInfo(const TrackInfoResponse::TrackData& data) {
    std::optional<double> duration;
    if (data.duration)
        if (const auto milliseconds = number(*data.duration))
            duration = *milliseconds / 1000;
    return {
        .name = data.name,
        .artist = data.artist.name,
        .album = data.album ? data.album->title : std::nullopt,
        .url = url(data.url),
        .duration = duration,
        .listeners = integerOf(data.listeners),
        .playcount = integerOf(data.playcount),
        .userPlaycount = integerOf(data.userplaycount),
        .userLoved = data.userloved == "1",
        .tags = data.toptags ? names(data.toptags->tag) : std::vector<std::string>{},
        .wiki = data.wiki ? data.wiki->summary : std::nullopt,
    };
}

LastFmArtistInfo artistInfo(const ArtistInfoResponse::ArtistData& data) {
    std::vector<LastFmArtist> similar;
    if (data.similar && data.similar->artist)
        for (const auto& artist : *data.similar->artist)
            similar.push_back({.name = artist.name,
                               .url = url(artist.url),
                               .playcount = std::nullopt,
                               .match = std::nullopt,
                               .imageURL = bestImageURL(artist.image)});
    return {
        .name = data.name,
        .url = url(data.url),
        .imageURL = bestImageURL(data.image),
        .listeners = data.stats ? integerOf(data.stats->listeners) : std::nullopt,
        .playcount = data.stats ? integerOf(data.stats->playcount) : std::nullopt,
        .userPlaycount = data.stats ? integerOf(data.stats->userplaycount) : std::nullopt,
        .tags = data.tags ? names(data.tags->tag) : std::vector<std::string>{},
        .bio = data.bio ? data.bio->summary : std::nullopt,
        .similar = std::move(similar),
    };
}

std::vector<LastFmArtist> similarArtists(const SimilarArtistsResponse& response) {
    std::vector<LastFmArtist> result;
    result.reserve(response.similarartists.artist.size());
    for (const auto& artist : response.similarartists.artist)
        result.push_back({.name = artist.name,
                          .url = url(artist.url),
                          .playcount = std::nullopt,
                          .match = artist.match ? number(*artist.match) : std::nullopt,
                          .imageURL = bestImageURL(artist.image)});
    return result;
}

std::vector<LastFmTrack> similarTracks(const SimilarTracksResponse& response) {
    std::vector<LastFmTrack> result;
    result.reserve(response.similartracks.track.size());
    for (const auto& track : response.similartracks.track)
        result.push_back({.name = track.name,
                          .artist = track.artist.name,
                          .url = url(track.url),
                          .playcount = std::nullopt,
                          .match = track.match,
                          .imageURL = bestImageURL(track.image)});
    return result;
}

std::int64_t lovedTracksCount(const LovedTracksResponse& response) {
    const auto& attr = response.lovedtracks.attr;
    return attr ? integerOf(attr->total).value_or(0) : 0;
}

std::vector<LastFmAlbum> topAlbums(const TopAlbumsResponse& response) {
    std::vector<LastFmAlbum> result;
    result.reserve(response.topalbums.album.size());
    for (const auto& album : response.topalbums.album)
        result.push_back({.name = album.name,
                          .artist = album.artist.name,
                          .url = url(album.url),
                          .playcount = integerOf(album.playcount),
                          .imageURL = bestImageURL(album.image)});
    return result;
}

std::vector<LastFmArtist> topArtists(const TopArtistsResponse& response) {
    std::vector<LastFmArtist> result;
    result.reserve(response.topartists.artist.size());
    for (const auto& artist : response.topartists.artist)
        result.push_back({.name = artist.name,
                          .url = url(artist.url),
                          .playcount = integerOf(artist.playcount),
                          .match = std::nullopt,
                          .imageURL = bestImageURL(artist.image)});
    return result;
}

std::vector<LastFmTrack> topTracks(const TopTracksResponse& response) {
    std::vector<LastFmTrack> result;
    result.reserve(response.toptracks.track.size());
    for (const auto& track : response.toptracks.track)
        result.push_back({.name = track.name,
                          .artist = track.artist.name,
                          .url = url(track.url),
                          .playcount = integerOf(track.playcount),
                          .match = std::nullopt,
                          .imageURL = bestImageURL(track.image)});
    return result;
}

std::vector<LastFmRecentTrack> recentTracks(const RecentTracksResponse& response) {
    std::vector<LastFmRecentTrack> result;
    result.reserve(response.recenttracks.track.size());
    for (const auto& track : response.recenttracks.track)
        result.push_back(recentTrack(track));
    return result;
}

} // namespace LastFmReading
} // namespace lyrewave
