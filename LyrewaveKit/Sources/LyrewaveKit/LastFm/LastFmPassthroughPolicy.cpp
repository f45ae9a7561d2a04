/*
 * Decides whether a widget's call may go out and in what form. Preparing a call checks its method,
 * filters its parameters and then fills in the signed-in user where one is needed, in that order.
 * The prepared call in turn gives the key under which its reply is cached and shared, and tells
 * whether a new scrobble makes that reply stale. Nothing here keeps state between calls.
 */
#include "LyrewaveKit/LastFm/LastFmPassthroughPolicy.h"

#include "Platform/Text/Graphemes.h"

#include <algorithm>
#include <new>
#include <vector>

namespace lyrewave {
namespace {

bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// One to 32 bytes, beginning with a lower-case letter: "limit" and "api_key" pass, while "Limit",
// "2x" and "_a" fail. Reserved names are refused separately.
bool isValidKey(std::string_view key) {
    return !key.empty() && key.size() <= LastFmPassthroughPolicy::maxKeyLength && key.front() >= 'a' &&
           key.front() <= 'z' && std::ranges::all_of(key, [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
           });
}

bool isAllowedParam(std::string_view key, std::string_view value) {
    std::string lowered(key);
    std::ranges::transform(lowered, lowered.begin(), [](unsigned char c) { return std::tolower(c); });
    return isValidKey(key) && !LastFmPassthroughPolicy::reservedParams.contains(lowered) &&
           (value.size() <= LastFmPassthroughPolicy::maxValueLength ||
            Text::graphemeCount(value) <= LastFmPassthroughPolicy::maxValueLength);
}

// An empty value counts as absent, here and for the callers that choose by it.
bool isPresent(const std::map<std::string, std::string>& params, const std::string& name) {
    const auto found = params.find(name);
    return found != params.end() && !found->second.empty();
}

/// `text` as a JSON string, in brackets when `alone`; a byte that is not printable ASCII becomes "\\u00XX"
/// by itself, which keeps texts that are not UTF-8 apart from each other and from those that are.
void appendQuoted(std::string& key, std::string_view text, bool alone) {
    static constexpr std::string_view hex = "0123456789abcdef";
    if (alone)
        key += '[';
    key += '"';
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Escaped so that a quote inside a value can't look like the end of its string and make
        // two different calls share a key.
        if (c == '"' || c == '\\') {
            key += '\\';
            key += c;
        } else if (byte < 0x20 || byte >= 0x7f) {
            key += "\\u00";
            key += hex[byte >> 4U];
            key += hex[byte & 0xfU];
        } else {
            key += c;
        }
    }
    key += '"';
    if (alone)
        key += ']';
}

} // namespace

std::optional<std::string> LastFmPreparedCall::cacheKey() const {
    try {
        // For "tag.getInfo" with `tag` set to "rock" the result is
        // [["tag.getInfo"],["tag","rock"]]. The map's name order makes the key independent of the
        // order in which the widget gave its parameters.
        std::string key = "[";
        appendQuoted(key, method, true);
        for (const auto& [name, value] : params) {
            key += ",[";
            appendQuoted(key, name, false);
            key += ',';
            appendQuoted(key, value, false);
            key += ']';
        }
        key += ']';
        return key;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

bool LastFmPreparedCall::movesWithEachScrobble() const {
    static const std::set<std::string, std::less<>> always{"user.getInfo",           "user.getTopArtists",
                                                           "user.getTopAlbums",      "user.getTopTracks",
                                                           "user.getTrackScrobbles", "library.getArtists"};
    static const std::set<std::string, std::less<>> weeklyCharts{
        "user.getWeeklyArtistChart", "user.getWeeklyAlbumChart", "user.getWeeklyTrackChart"};
    static const std::set<std::string, std::less<>> details{"track.getInfo", "artist.getInfo",
                                                            "album.getInfo"};
    if (always.contains(method))
        return true;
    // With an end given, the list covers a closed span, which a new scrobble normally falls
    // outside.
    if (method == "user.getRecentTracks")
        return !isPresent(params, "to");
    // Only an open-ended range counts as moving; a chart with both ends, or with no `from`, does
    // not.
    if (weeklyCharts.contains(method))
        return isPresent(params, "from") && !isPresent(params, "to");
    // With a username these replies carry that user's own play counts.
    if (details.contains(method))
        return isPresent(params, "username");
    return false;
}

namespace LastFmPassthroughPolicy {

bool isAllowed(std::string_view method) {
    const std::size_t dot = method.find('.');
    if (dot == std::string_view::npos)
        return false;
    const std::string_view package = method.substr(0, dot);
    const std::string_view name = method.substr(dot + 1);
    // At least four characters means something must follow "get": "user.getInfo" passes,
    // "user.get" doesn't.
    return packages.contains(package) && name.find('.') == std::string_view::npos && name.size() >= 4 &&
           name.starts_with("get") && std::ranges::all_of(name, isAsciiLetter);
}

bool isUserScoped(std::string_view method) {
    return method.starts_with("user.") || method.starts_with("library.");
}

std::map<std::string, std::string> sanitize(const std::map<std::string, std::string>& params) {
    std::map<std::string, std::string> kept;
    // The map iterates in name order, so the first `maxParams` kept are those whose names come first.
    for (const auto& [name, value] : params) {
        if (kept.size() == maxParams)
            break;
        // Refused entries don't use up the limit: of 25 parameters with 5 refused, the other 20
        // are all kept.
        if (isAllowedParam(name, value))
            kept.emplace(name, value);
    }
    return kept;
}

LastFmPreparedCall prepare(const std::string& method, const std::map<std::string, std::string>& params,
                           const std::optional<std::string>& signedInUser) {
    if (!isAllowed(method))
        throw LastFmPassthroughError::methodNotAllowed(method);
    // Cleaned before the user is looked for, so a `user` whose value was refused counts as missing
    // and the signed-in one takes its place.
    std::map<std::string, std::string> cleaned = sanitize(params);
    if (isUserScoped(method) && !isPresent(cleaned, "user")) {
        if (!signedInUser || signedInUser->empty())
            throw LastFmPassthroughError::notSignedIn();
        // Assignment rather than `emplace`, which would leave an empty "user" already in the map
        // as it is.
        cleaned["user"] = *signedInUser;
    }
    return {.method = method, .params = std::move(cleaned)};
}

std::map<std::string, std::string> stringParams(const std::optional<Json>& value) {
    std::map<std::string, std::string> texts;
    // Members that aren't text are skipped, not converted: a `limit` of 10 is dropped, "10" is
    // kept.
    if (const auto* object = value ? value->getIf<Json::Object>() : nullptr)
        for (const auto& [name, member] : *object)
            if (const auto* text = member.getIf<std::string>())
                texts.emplace(name, *text);
    return texts;
}

} // namespace LastFmPassthroughPolicy
} // namespace lyrewave
