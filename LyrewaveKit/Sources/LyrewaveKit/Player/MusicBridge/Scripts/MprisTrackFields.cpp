#include "LyrewaveKit/Player/MusicBridge/Scripts/MprisTrackFields.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <vector>

namespace lyrewave::MprisTrackFields {

namespace {

const MprisValue* find(const MprisMap& metadata, std::string_view key) {
    const auto found = metadata.find(key);
    return found == metadata.end() ? nullptr : &found->second;
}

std::string joined(const std::vector<std::string>& texts) {
    std::string result;
    for (const std::string& text : texts) {
        if (!result.empty())
            result += ", ";
        result += text;
    }
    return result;
}

/// Locale-free, with "." and no more digits than the number needs.
std::string decimal(double value) {
    std::array<char, 64> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return error == std::errc() ? std::string(buffer.data(), end) : std::string();
}

const MprisMap* metadataOf(const MprisMap& player) {
    const MprisValue* metadata = find(player, "Metadata");
    return metadata ? metadata->map() : nullptr;
}

std::string status(const MprisMap& player) {
    const MprisValue* value = find(player, "PlaybackStatus");
    return value ? value->text().value_or("") : "";
}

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

std::string text(const MprisMap& metadata, std::string_view key) {
    const MprisValue* value = find(metadata, key);
    if (!value)
        return {};
    // An object path, as `mpris:trackid`, is a text of its own.
    if (auto single = value->text())
        return *single;
    if (auto texts = value->texts())
        return joined(*texts);
    if (auto number = value->integer())
        return std::to_string(*number);
    return {};
}

std::optional<std::int64_t> lengthMicroseconds(const MprisMap& metadata) {
    const MprisValue* value = find(metadata, "mpris:length");
    return value ? value->integer() : std::nullopt;
}

std::string localDateText(std::string_view iso) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (iso.size() < 10 || iso[4] != '-' || iso[7] != '-' || !readNumber(iso.substr(0, 4), year) ||
        !readNumber(iso.substr(5, 2), month) || !readNumber(iso.substr(8, 2), day))
        return {};
    if (iso.size() == 10)
        return fmtDate(year, month, day, 0, 0, 0);
    if (iso.size() < 19 || (iso[10] != 'T' && iso[10] != ' ') || iso[13] != ':' || iso[16] != ':' ||
        !readNumber(iso.substr(11, 2), hour) || !readNumber(iso.substr(14, 2), minute) ||
        !readNumber(iso.substr(17, 2), second))
        return {};
    std::string_view zone = iso.substr(19);
    if (zone.starts_with('.'))
        zone.remove_prefix(std::min(zone.find_first_not_of("0123456789", 1), zone.size()));
    if (zone.empty())
        return fmtDate(year, month, day, hour, minute, second);
    int offset = 0;
    if (zone != "Z") {
        int zoneHours = 0, zoneMinutes = 0;
        if (zone.size() != 6 || (zone[0] != '+' && zone[0] != '-') || zone[3] != ':' ||
            !readNumber(zone.substr(1, 2), zoneHours) || !readNumber(zone.substr(4, 2), zoneMinutes))
            return {};
        offset = (zoneHours * 3600 + zoneMinutes * 60) * (zone[0] == '-' ? -1 : 1);
    }
    std::tm universal{};
    universal.tm_year = year - 1900;
    universal.tm_mon = month - 1;
    universal.tm_mday = day;
    universal.tm_hour = hour;
    universal.tm_min = minute;
    universal.tm_sec = second;
    const std::time_t moment = timegm(&universal) - offset;
    std::tm local{};
    if (!localtime_r(&moment, &local))
        return {};
    return fmtDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                   local.tm_sec);
}

std::string spotifyURI(const MprisMap& metadata) {
    const MprisValue* value = find(metadata, "mpris:trackid");
    std::string id = value ? value->text().value_or("") : "";
    for (const std::string_view kind : {"track", "ad", "episode"}) {
        const std::string path = "/com/spotify/" + std::string(kind) + "/";
        if (id.starts_with(path))
            return "spotify:" + std::string(kind) + ":" + id.substr(path.size());
    }
    return id;
}

std::string musicRecord(const MprisMap& metadata) {
    const auto length = lengthMicroseconds(metadata);
    const std::string created = text(metadata, "xesam:contentCreated");
    const std::string url = text(metadata, "xesam:url");
    const bool isFile = url.starts_with("file:");
    const std::string trackId = text(metadata, "mpris:trackid");
    const std::array<std::string, 19> fields{
        text(metadata, "xesam:title"),
        text(metadata, "xesam:artist"),
        text(metadata, "xesam:album"),
        text(metadata, "xesam:albumArtist"),
        trackId,
        length ? decimal(static_cast<double>(*length) / 1e6) : std::string(),
        {},
        text(metadata, "xesam:genre"),
        created.size() >= 4 && created.substr(0, 4).find_first_not_of("0123456789") == std::string::npos
            ? created.substr(0, 4)
            : std::string(),
        localDateText(created),
        text(metadata, "xesam:composer"),
        {},
        {},
        text(metadata, "xesam:useCount"),
        localDateText(text(metadata, "xesam:lastUsed")),
        {},
        trackId,
        !length && !url.empty() && !isFile ? "1" : "0",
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

std::string spotifyRecord(const MprisMap& metadata) {
    const auto length = lengthMicroseconds(metadata);
    return text(metadata, "xesam:title") + "||" + text(metadata, "xesam:artist") + "||" +
           text(metadata, "xesam:album") + "||" + text(metadata, "xesam:albumArtist") + "||" +
           (length ? std::to_string(*length / 1000) : std::string()) + "||" + spotifyURI(metadata);
}

namespace {

/// The metadata's text under `key`, when it has one, as `name`.
void addText(PropertyList::Dictionary& info, const MprisMap& metadata, std::string_view key,
             std::string name) {
    if (find(metadata, key))
        info.emplace(std::move(name), text(metadata, key));
}

/// What both players' notices name of the track: its title, artist and album.
void addNames(PropertyList::Dictionary& info, const MprisMap& metadata) {
    addText(info, metadata, "xesam:title", "Name");
    addText(info, metadata, "xesam:artist", "Artist");
    addText(info, metadata, "xesam:album", "Album");
}

} // namespace

PropertyList::Dictionary musicUserInfo(const MprisMap& player) {
    PropertyList::Dictionary info;
    if (const MprisMap* metadata = metadataOf(player)) {
        addNames(info, *metadata);
        addText(info, *metadata, "xesam:albumArtist", "Album Artist");
        if (const auto length = lengthMicroseconds(*metadata))
            info.emplace("Total Time", std::int64_t{*length / 1000});
    }
    if (const std::string state = status(player); !state.empty())
        info.emplace("Player State", state);
    return info;
}

PropertyList::Dictionary spotifyUserInfo(const MprisMap& player) {
    PropertyList::Dictionary info;
    if (const MprisMap* metadata = metadataOf(player)) {
        addNames(info, *metadata);
        if (const auto length = lengthMicroseconds(*metadata))
            info.emplace("Duration", static_cast<double>(*length) / 1000);
        if (find(*metadata, "mpris:trackid"))
            info.emplace("Track ID", spotifyURI(*metadata));
    }
    if (const std::string state = status(player); !state.empty())
        info.emplace("Player State", state);
    return info;
}

} // namespace lyrewave::MprisTrackFields
