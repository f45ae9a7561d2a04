/*
 * Parses the text that the current-track script returns, a row of fields told apart only by their
 * position. `parse` splits it with `fields`, needs a title and an artist, and reads the first
 * block of fields leniently. The appended block, from index 7 on, is read only when the field
 * count matches exactly. A value that cannot be read leaves its own field unset and does not
 * reject the track.
 */
#include "LyrewaveKit/Player/MusicBridge/MusicCurrentTrackPayload.h"

#include "LyrewaveKit/Family/KitBundle/KitLoggers.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace lyrewave::MusicCurrentTrackPayload {

namespace {

// Reads a whole number and nothing else: "12" gives 12, while "12a" and an empty text give none.
std::optional<std::int64_t> decimalInteger(std::string_view text) {
    // `std::from_chars` does not accept a leading plus sign, so it is taken off first.
    if (text.starts_with('+'))
        text.remove_prefix(1);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<std::string> nonEmpty(const std::string& text) {
    return text.empty() ? std::nullopt : std::optional(text);
}

// Splits and drops empty pieces, so two spaces in a row count as one. `fields` differs here, as it
// keeps them.
std::vector<std::string_view> pieces(std::string_view text, char separator) {
    std::vector<std::string_view> result;
    for (std::size_t start = 0; start <= text.size();) {
        // Without a further separator the end is the text's size, which puts `start` beyond it and
        // ends the loop.
        const auto end = std::min(text.find(separator, start), text.size());
        if (end > start)
            result.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return result;
}

} // namespace

std::optional<double> decimalNumber(std::string text) {
    // "3,5" becomes 3.5, but "1,234.5" becomes "1.234.5", which is not read to its end and gives
    // none.
    std::ranges::replace(text, ',', '.');
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

const std::set<std::string, std::less<>>& knownMediaKinds() {
    static const std::set<std::string, std::less<>> kinds{
        "song",      "musicVideo", "movie",     "tvShow",      "podcast",
        "audiobook", "homeVideo",  "voiceMemo", "radioStream", "unknown"};
    return kinds;
}

// Keeps empty fields, because an index has a fixed meaning: a text, two separators and another
// text give three fields, the middle one empty. An empty reply gives one empty field.
std::vector<std::string> fields(std::string_view reply) {
    std::vector<std::string> parts;
    for (;;) {
        const auto found = reply.find(separator);
        parts.emplace_back(reply.substr(0, found));
        if (found == std::string_view::npos)
            return parts;
        reply.remove_prefix(found + separator.size());
    }
}

std::optional<std::string> fetchErrorText(std::string_view reply) {
    const auto parts = fields(reply);
    // Index 6 carries the script's own report of fields it could not fetch; empty means that there
    // is none.
    if (parts.size() > 6 && !parts[6].empty())
        return parts[6];
    return std::nullopt;
}

// Takes a date and a time as six numbers: "2024-3-9 7:05:00" is read as 2024, 3, 9, 7, 5, 0, with
// or without leading zeros.
std::optional<Date> parseDate(std::string_view text, const Calendar& calendar) {
    const auto halves = pieces(text, ' ');
    if (halves.size() != 2)
        return std::nullopt;
    const auto day = pieces(halves[0], '-');
    const auto time = pieces(halves[1], ':');
    if (day.size() != 3 || time.size() != 3)
        return std::nullopt;
    std::array<int, 6> values{};
    const std::array<std::string_view, 6> parts{day[0], day[1], day[2], time[0], time[1], time[2]};
    for (std::size_t index = 0; index < parts.size(); ++index) {
        const auto value = decimalInteger(parts[index]);
        // Checked before the narrowing cast, which would otherwise turn a huge number into a
        // different one.
        if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max())
            return std::nullopt;
        values[index] = static_cast<int>(*value);
    }
    const Date date = calendar.date({values[0], values[1], values[2], values[3], values[4], values[5]});
    // A result that is not finite is treated as no date.
    if (!std::isfinite(date.secondsSince1970))
        return std::nullopt;
    return date;
}

bool isLiveStream(const std::vector<std::string>& parts) {
    return parts.size() > 17 && parts[17] == "1";
}

// Three answers are possible: a missing field or an unlisted text gives none, which is not the
// same as false.
std::optional<bool> isInLibrary(const std::vector<std::string>& parts) {
    if (parts.size() <= 18)
        return std::nullopt;
    if (parts[18] == "file" || parts[18] == "shared")
        return true;
    if (parts[18] == "url")
        return false;
    return std::nullopt;
}

std::optional<Track> parse(std::string_view reply, bool isLoved, const Calendar& calendar) {
    const auto parts = fields(reply);
    // Six fields are the least needed, as index 5, the duration, is read below without a further
    // check.
    if (parts.size() < 6 || parts[0].empty() || parts[1].empty())
        return std::nullopt;
    Track track{.title = parts[0], .artist = parts[1]};
    track.album = nonEmpty(parts[2]);
    track.albumArtist = nonEmpty(parts[3]);
    track.duration = decimalNumber(parts[5]);
    track.isLoved = isLoved;
    // With another count, an index in the appended block may no longer mean what is assumed here,
    // so the whole block is left out and the track returns with its basic fields. The indexes up
    // to 16 below rely on this test, so `expectedFieldCount` must stay above 16.
    if (parts.size() != expectedFieldCount) {
        const bool isLonger = parts.size() > expectedFieldCount;
        const std::string reason =
            isLonger
                ? "more fields than expected — a newer script talking to an older parser (version skew), or "
                  "a `||` embedded in a free-text field"
                : "fewer fields than expected — an older script talking to a newer parser (version skew)";
        KitLoggers::musicBridge.error(
            "currentTrack: appended field block dropped — received %{public}ld fields, "
            "expected %{public}ld: %{public}s. title=%s artist=%s",
            parts.size(), expectedFieldCount, reason, track.title, track.artist);
        return track;
    }
    track.genre = nonEmpty(parts[7]);
    // A year of 0 or less is left unset.
    if (const auto year = decimalInteger(parts[8]); year && *year > 0)
        track.releaseYear = year;
    track.releaseDate = parts[9].empty() ? std::nullopt : parseDate(parts[9], calendar);
    track.composer = nonEmpty(parts[10]);
    // Other text leaves the field as it was, so "not known" is not turned into false.
    if (parts[11] == "1" || parts[11] == "0")
        track.isCompilation = parts[11] == "1";
    if (!parts[12].empty())
        track.mediaKind = knownMediaKinds().contains(parts[12]) ? parts[12] : "unknown";
    // "0" gives a count of 0, an empty field gives none.
    track.libraryPlayedCount = decimalInteger(parts[13]);
    track.libraryPlayedDate = parts[14].empty() ? std::nullopt : parseDate(parts[14], calendar);
    track.librarySkippedCount = decimalInteger(parts[15]);
    track.persistentID = nonEmpty(parts[16]);
    track.isLiveStream = isLiveStream(parts);
    track.isInLibrary = isInLibrary(parts);
    return track;
}

} // namespace lyrewave::MusicCurrentTrackPayload
