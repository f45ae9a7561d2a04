#pragma once

#include "LyrewaveKit/Player/Model/Track.h"
#include "Platform/Calendar/Calendar.h"

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

/// Music's current-track record: 19 fields joined by "||" (title, artist, album, album artist, an unread
/// field, duration, the script's own errors, genre, year, release date, composer, compilation, media kind,
/// play count, last played, skip count, persistent ID, live stream, track kind).
namespace lyrewave::MusicCurrentTrackPayload {

inline constexpr std::string_view separator = "||";
inline constexpr std::size_t expectedFieldCount = 19;

[[nodiscard]] const std::set<std::string, std::less<>>& knownMediaKinds();

/// The record cut at every "||".
[[nodiscard]] std::vector<std::string> fields(std::string_view reply);

/// A track, or none with fewer than 6 fields or an empty title or artist. A count other than 19 keeps
/// fields 0 to 5 only, and logs why.
[[nodiscard]] std::optional<Track> parse(std::string_view reply, bool isLoved, const Calendar& calendar);

/// Field 6 when the record has it and it is not empty.
[[nodiscard]] std::optional<std::string> fetchErrorText(std::string_view reply);
/// "YYYY-MM-DD hh:mm:ss", spaces between the two parts counting as one.
[[nodiscard]] std::optional<Date> parseDate(std::string_view text, const Calendar& calendar);
/// A whole decimal number, a comma read as the decimal point; none for any other text.
[[nodiscard]] std::optional<double> decimalNumber(std::string text);
[[nodiscard]] bool isLiveStream(const std::vector<std::string>& parts);
[[nodiscard]] std::optional<bool> isInLibrary(const std::vector<std::string>& parts);

} // namespace lyrewave::MusicCurrentTrackPayload
