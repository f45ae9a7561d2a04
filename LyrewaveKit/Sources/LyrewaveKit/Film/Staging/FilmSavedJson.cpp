/*
 * Reads loosely typed JSON members as integers, names, lists and tracks, and raises counts without
 * changing how a string count is written. Lookups go through `member`, which passes null on, so a
 * missing parent and a missing child look alike to the readers. `recentTrack` is built on these
 * readers, and `bumpedCount` on `savedInteger` and `saturatingAdd`. `decimalNumber` stands apart:
 * it checks the spelling of a text before it is converted.
 */
#include "LyrewaveKit/Film/Staging/FilmSavedJson.h"

#include "LyrewaveKit/LastFm/LastFmReading.h"

#include <cmath>
#include <limits>

namespace lyrewave::FilmSavedJson {

namespace {

constexpr auto int64Max = std::numeric_limits<std::int64_t>::max();
constexpr auto int64Min = std::numeric_limits<std::int64_t>::min();
// 2^63, exactly representable; the range of int64 as doubles is [-2^63, 2^63).
constexpr double twoTo63 = 9223372036854775808.0;

// Truncates towards zero: 3.9 gives 3 and -3.9 gives -3.
std::optional<std::int64_t> integerPart(double number) {
    if (!std::isfinite(number))
        return std::nullopt;
    const double whole = std::trunc(number);
    // Converting a double outside the int64 range is undefined behaviour, so this check must come
    // before the cast. -2^63 itself passes, 2^63 does not.
    if (whole < -twoTo63 || whole >= twoTo63)
        return std::nullopt;
    return static_cast<std::int64_t>(whole);
}

// ASCII digits whatever the locale, and defined for negative `char` values, which std::isdigit is
// not.
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

// Only `JsonError` becomes nothing; any other exception passes through. A valid document whose top
// level is an array or a number is refused as well.
std::optional<Json> parsedObject(ByteView bytes) {
    try {
        Json json = Json::parse(bytes);
        if (json.getIf<Json::Object>() == nullptr)
            return std::nullopt;
        return json;
    } catch (const JsonError&) {
        return std::nullopt;
    }
}

// Null in gives null out, so nested lookups such as `member(member(x, "date"), "uts")` need no
// check in between.
const Json* member(const Json* object, std::string_view key) {
    return object ? object->find(key) : nullptr;
}

// A number may have a fraction but a string may not: 12.7 gives 12, while "12.7" gives nothing.
std::optional<std::int64_t> savedInteger(const Json* value) {
    if (value == nullptr)
        return std::nullopt;
    if (const auto* truth = value->getIf<bool>())
        return *truth ? 1 : 0;
    if (const auto* integer = value->getIf<std::int64_t>())
        return *integer;
    if (const auto* number = value->getIf<double>())
        return integerPart(*number);
    if (const auto* text = value->getIf<std::string>())
        return LastFmReading::integer(*text);
    return std::nullopt;
}

std::vector<Json::Object> savedObjects(const Json* value) {
    if (value == nullptr)
        return {};
    if (const auto* object = value->getIf<Json::Object>())
        return {*object};
    const auto* array = value->getIf<Json::Array>();
    if (array == nullptr)
        return {};
    std::vector<Json::Object> objects;
    objects.reserve(array->size());
    // All or nothing: for [{...}, 5] the object already collected is dropped too, so a caller
    // cannot mistake part of a list for the whole.
    for (const Json& element : *array) {
        const auto* object = element.getIf<Json::Object>();
        if (object == nullptr)
            return {};
        objects.push_back(*object);
    }
    return objects;
}

std::optional<std::string> savedName(const Json* value) {
    if (value == nullptr)
        return std::nullopt;
    if (const auto* text = value->getIf<std::string>())
        return *text;
    if (value->getIf<Json::Object>() == nullptr)
        return std::nullopt;
    // A "name" that is not a string does not end the search: {"name": 5, "#text": "X"} gives "X".
    // An empty string does count as a name.
    for (const std::string_view key : {"name", "#text"})
        if (const auto* text = member(value, key); text && text->getIf<std::string>())
            return *text->getIf<std::string>();
    return std::nullopt;
}

// Only the name and the artist decide whether there is a track. The other members are optional,
// and a missing or odd one leaves its field at the default.
std::optional<LastFmRecentTrack> recentTrack(const Json::Object& track) {
    const Json object(track);
    const auto* name = member(&object, "name");
    const auto artist = savedName(member(&object, "artist"));
    if (name == nullptr || name->getIf<std::string>() == nullptr || !artist)
        return std::nullopt;
    LastFmRecentTrack result{.name = *name->getIf<std::string>(), .artist = *artist};
    // An empty album text is treated like a missing one, so `album` is never set to an empty
    // string here.
    if (const auto* album = member(member(&object, "album"), "#text");
        album && album->getIf<std::string>() && !album->getIf<std::string>()->empty())
        result.album = *album->getIf<std::string>();
    if (const auto* url = member(&object, "url"); url && url->getIf<std::string>())
        result.url = LastFmReading::url(*url->getIf<std::string>());
    if (const auto uts = savedInteger(member(member(&object, "date"), "uts")))
        result.date = Date::since1970(static_cast<double>(*uts));
    // Only the string "true" counts; a JSON boolean leaves the flag alone.
    if (const auto* playing = member(member(&object, "@attr"), "nowplaying");
        playing && playing->getIf<std::string>() && *playing->getIf<std::string>() == "true")
        result.isNowPlaying = true;
    // An absent value compares unequal to 1, so a missing "loved" means not loved. Both "1" and 1
    // mean loved.
    result.isLoved = savedInteger(member(&object, "loved")) == 1;
    return result;
}

std::int64_t saturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    // A sum can overflow only when both operands have the same sign, so the sign of `b` alone
    // tells which limit was passed: int64Max + 5 stays int64Max.
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? int64Max : int64Min;
    return sum;
}

// Keeps a string count a string: "41" raised by 2 becomes "43", and the number 41 becomes 43.
// Nothing is returned only for a null pointer, so a caller can tell a missing count from one left
// unchanged.
std::optional<Json> bumpedCount(const Json* value, std::int64_t count) {
    if (value == nullptr)
        return std::nullopt;
    if (count < 1)
        return *value;
    if (const auto* text = value->getIf<std::string>()) {
        if (const auto integer = LastFmReading::integer(*text))
            return Json(std::to_string(saturatingAdd(*integer, count)));
        return *value;
    }
    // Strings were dealt with above and must not get here, or they would come back as numbers. A
    // double loses its fraction when raised: 41.9 and 2 give 43.
    if (value->getIf<std::string>() == nullptr && value->getIf<Json::Object>() == nullptr &&
        value->getIf<Json::Array>() == nullptr && !value->isNull())
        if (const auto integer = savedInteger(value))
            return Json(saturatingAdd(*integer, count));
    return *value;
}

// Walks the grammar by hand and leaves the conversion to `LastFmReading::number`.
std::optional<double> decimalNumber(std::string_view text) {
    std::size_t at = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        ++at;
    const std::size_t integerStart = at;
    while (at < text.size() && isDigit(text[at]))
        ++at;
    // Digits on both sides of the point are counted together, so "5." and ".5" pass while "." and
    // an empty text fail.
    std::size_t digits = at - integerStart;
    if (at < text.size() && text[at] == '.') {
        const std::size_t fractionStart = ++at;
        while (at < text.size() && isDigit(text[at]))
            ++at;
        digits += at - fractionStart;
    }
    if (digits == 0)
        return std::nullopt;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-'))
            ++at;
        const std::size_t exponentStart = at;
        while (at < text.size() && isDigit(text[at]))
            ++at;
        if (at == exponentStart)
            return std::nullopt;
    }
    if (at != text.size())
        return std::nullopt;
    // The spelling alone does not bound the size: "1e999" gets this far and is refused here.
    const auto number = LastFmReading::number(text);
    if (!number || !std::isfinite(*number))
        return std::nullopt;
    return number;
}

} // namespace lyrewave::FilmSavedJson
