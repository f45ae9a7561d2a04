#pragma once

#include "LyrewaveKit/LastFm/LastFmModels.h"
#include "Platform/Coding/Json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/// How saved Last.fm answers are read: leniently, as the web service writes numbers either way and a
/// list of one as a lone object. "Absent" is a missing member or one of the wrong kind. Counts saturate
/// at the 64-bit limits, and a number outside them gives nothing rather than a wrapped or undefined value.
namespace lyrewave::FilmSavedJson {

/// A JSON number's integer part (true and false count as 1 and 0), or a string that is wholly a decimal
/// integer; nothing otherwise, and nothing for a number outside the 64-bit range.
[[nodiscard]] std::optional<std::int64_t> savedInteger(const Json* value);
/// An array of objects, a lone object as a list of one; anything else, or an array holding anything but
/// objects, gives none.
[[nodiscard]] std::vector<Json::Object> savedObjects(const Json* value);
/// An object's "name", else its "#text", or a string itself.
[[nodiscard]] std::optional<std::string> savedName(const Json* value);
/// A scrobble, or nothing without a string "name" and an artist.
[[nodiscard]] std::optional<LastFmRecentTrack> recentTrack(const Json::Object& track);

/// `value` with `count` added, where it is a decimal string or a number, saturating at the 64-bit
/// limits; unchanged when `count` is below 1, for anything else, and for a number outside the range.
[[nodiscard]] std::optional<Json> bumpedCount(const Json* value, std::int64_t count);
/// a + b, held at the 64-bit limits.
[[nodiscard]] std::int64_t saturatingAdd(std::int64_t a, std::int64_t b);

/// A finite decimal number that covers the whole text: an optional sign, digits with an optional
/// fraction, an optional exponent. No blanks, "inf", "nan" or hexadecimal, which strtod would take.
[[nodiscard]] std::optional<double> decimalNumber(std::string_view text);

/// The document when the bytes are a JSON object; nothing otherwise.
[[nodiscard]] std::optional<Json> parsedObject(ByteView bytes);

/// The member of an object, or null.
[[nodiscard]] const Json* member(const Json* object, std::string_view key);

} // namespace lyrewave::FilmSavedJson
