/*
 * Rewrites MPRIS metadata as the flat texts and the dictionary that the scripting side of a player
 * expects. The two record functions put their fields in a fixed order and join them with "||", an
 * absent value becoming an empty text so that the later fields keep their places. The notification
 * dictionary leaves the key of an absent value out instead. Small helpers format lists, decimals
 * and dates, and the Spotify record and the Spotify dictionary take their track id from the same
 * conversion. No state is kept and no bus call is made; apart from the arguments, dates with a
 * zone depend on the process's local time zone.
 */
#include "LyrewaveKit/Player/MusicBridge/Scripts/MprisTrackFields.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <vector>

namespace lyrewave::MprisTrackFields {

namespace {

// An absent list and an empty one both give an empty text. The separator waits until the result
// holds something, so {"", "A", "B"} gives "A, B", while {"A", "", "B"} gives "A, , B".
std::string joined(const std::optional<std::vector<std::string>>& texts) {
    std::string result;
    for (const std::string& text : texts.value_or(std::vector<std::string>())) {
        if (!result.empty())
            result += ", ";
        result += text;
    }
    return result;
}

/// Locale-free, with "." and no more digits than the number needs.
std::string decimal(double value) {
    // The shortest form of a double takes 24 characters at most, so the buffer holds it: 215.5
    // gives "215.5".
    std::array<char, 64> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return error == std::errc() ? std::string(buffer.data(), end) : std::string();
}

// Succeeds when the whole text is a number. `from_chars` stops at the first foreign character
// without an error, so "1x" is caught by comparing the end; `value` may have been written by then.
bool readNumber(std::string_view text, int& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

std::string fmtDate(int year, int month, int day, int hour, int minute, int second) {
    std::array<char, 48> buffer{};
    std::snprintf(buffer.data(), buffer.size(), "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour,
                  minute, second);
    return buffer.data();
}

} // namespace

// Works from left to right and gives up with an empty text at the first part that does not fit.
// With a zone the time is a moment and is converted: "2024-03-01T12:00:00+02:00" is 10:00 UTC,
// shown as 11:00 where local time is UTC+1.
std::string localDateText(std::string_view iso) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // The length is tested first because indexing a string view is unchecked; the later tests rely
    // on the same order.
    if (iso.size() < 10 || iso[4] != '-' || iso[7] != '-' || !readNumber(iso.substr(0, 4), year) ||
        !readNumber(iso.substr(5, 2), month) || !readNumber(iso.substr(8, 2), day))
        return {};
    // A bare date names a day, not a moment. Shifting it by a zone could move it to the day before
    // or after.
    if (iso.size() == 10)
        return fmtDate(year, month, day, 0, 0, 0);
    if (iso.size() < 19 || (iso[10] != 'T' && iso[10] != ' ') || iso[13] != ':' || iso[16] != ':' ||
        !readNumber(iso.substr(11, 2), hour) || !readNumber(iso.substr(14, 2), minute) ||
        !readNumber(iso.substr(17, 2), second))
        return {};
    std::string_view zone = iso.substr(19);
    // A fraction of a second is dropped, not rounded: ".999Z" leaves "Z". When digits run to the
    // end the search gives `npos`, which `min` turns into the view's size, so the prefix removed
    // never exceeds the view.
    if (zone.starts_with('.'))
        zone.remove_prefix(std::min(zone.find_first_not_of("0123456789", 1), zone.size()));
    // Without a zone the time is taken as local already and passes unshifted.
    if (zone.empty())
        return fmtDate(year, month, day, hour, minute, second);
    int offset = 0;
    if (zone != "Z") {
        int zoneHours = 0, zoneMinutes = 0;
        if (zone.size() != 6 || (zone[0] != '+' && zone[0] != '-') || zone[3] != ':' ||
            !readNumber(zone.substr(1, 2), zoneHours) || !readNumber(zone.substr(4, 2), zoneMinutes))
            return {};
        // Seconds east of UTC: "+02:00" gives 7200, "-05:30" gives -19800.
        offset = (zoneHours * 3600 + zoneMinutes * 60) * (zone[0] == '-' ? -1 : 1);
    }
    std::tm universal{};
    universal.tm_year = year - 1900;
    universal.tm_mon = month - 1;
    universal.tm_mday = day;
    universal.tm_hour = hour;
    universal.tm_min = minute;
    universal.tm_sec = second;
    // `timegm` reads the fields as UTC, where `mktime` would apply the local zone. A zone east of
    // UTC is ahead of it, so its offset is subtracted.
    const std::time_t moment = timegm(&universal) - offset;
    std::tm local{};
    if (!localtime_r(&moment, &local))
        return {};
    return fmtDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                   local.tm_sec);
}

std::string spotifyURI(const MprisMetadata& metadata) {
    std::string id = metadata.trackId.value_or("");
    for (const std::string_view kind : {"track", "ad", "episode"}) {
        // The closing slash makes the kind match as a whole path segment: "/com/spotify/ad/7"
        // gives "spotify:ad:7".
        const std::string path = "/com/spotify/" + std::string(kind) + "/";
        if (id.starts_with(path))
            return "spotify:" + std::string(kind) + ":" + id.substr(path.size());
    }
    return id;
}

std::string musicRecord(const MprisMetadata& metadata) {
    const std::string created = metadata.contentCreated.value_or("");
    const std::string url = metadata.url.value_or("");
    const bool isFile = url.starts_with("file:");
    const std::string trackId = metadata.trackId.value_or("");
    // Position alone tells the fields apart, so the `{}` entries hold the places of values that
    // are not supplied. The length comes in microseconds and leaves as seconds, 215500000 as
    // "215.5". The year needs just four leading digits, so a created date of "1999" fills the year
    // and leaves the full date empty. The last but one is "1" when there is no length and the URL
    // is not a file's.
    const std::array<std::string, 19> fields{
        metadata.title.value_or(""),
        joined(metadata.artists),
        metadata.album.value_or(""),
        joined(metadata.albumArtists),
        trackId,
        metadata.length ? decimal(static_cast<double>(*metadata.length) / 1e6) : std::string(),
        {},
        joined(metadata.genres),
        created.size() >= 4 && created.substr(0, 4).find_first_not_of("0123456789") == std::string::npos
            ? created.substr(0, 4)
            : std::string(),
        localDateText(created),
        joined(metadata.composers),
        {},
        {},
        metadata.useCount ? std::to_string(*metadata.useCount) : std::string(),
        localDateText(metadata.lastUsed.value_or("")),
        {},
        trackId,
        !metadata.length && !url.empty() && !isFile ? "1" : "0",
        url.empty() ? std::string() : (isFile ? "file" : "url"),
    };
    std::string record;
    for (std::size_t index = 0; index < fields.size(); ++index) {
        if (index > 0)
            record += "||";
        record += fields[index];
    }
    return record;
}

// The length goes from microseconds to whole milliseconds, cutting the rest: 215500999 gives
// "215500".
std::string spotifyRecord(const MprisMetadata& metadata) {
    return metadata.title.value_or("") + "||" + joined(metadata.artists) + "||" +
           metadata.album.value_or("") + "||" + joined(metadata.albumArtists) + "||" +
           (metadata.length ? std::to_string(*metadata.length / 1000) : std::string()) + "||" +
           spotifyURI(metadata);
}

PropertyList::Dictionary userInfo(PlayerType player, const MprisPlayback& playback) {
    PropertyList::Dictionary info;
    if (const auto& metadata = playback.metadata) {
        // Both players name the track's title, artist and album alike.
        if (metadata->title)
            info.emplace("Name", *metadata->title);
        if (metadata->artists)
            info.emplace("Artist", joined(metadata->artists));
        if (metadata->album)
            info.emplace("Album", *metadata->album);
        // The length is in milliseconds under both keys but differs in type: 215500999
        // microseconds are the integer 215500 in "Total Time" and the double 215500.999 in
        // "Duration".
        if (player == PlayerType::appleMusic) {
            if (metadata->albumArtists)
                info.emplace("Album Artist", joined(metadata->albumArtists));
            if (metadata->length)
                info.emplace("Total Time", std::int64_t{*metadata->length / 1000});
        } else {
            if (metadata->length)
                info.emplace("Duration", static_cast<double>(*metadata->length) / 1000);
            if (metadata->trackId)
                info.emplace("Track ID", spotifyURI(*metadata));
        }
    }
    // Stands outside the metadata block, so a playback without metadata still reports its state.
    if (playback.status && !playback.status->empty())
        info.emplace("Player State", *playback.status);
    return info;
}

} // namespace lyrewave::MprisTrackFields
