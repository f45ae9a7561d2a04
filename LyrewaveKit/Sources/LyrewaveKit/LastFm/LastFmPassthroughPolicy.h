#pragma once

#include "LyrewaveKit/LastFm/LastFmPassthroughError.h"
#include "Platform/Coding/Json.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace lyrewave {

/// A widget's call that the policy let through, with its parameters cleaned.
struct LastFmPreparedCall {
    std::string method;
    std::map<std::string, std::string> params;

    /// The compact JSON of [[method], [name, value], ...] in name order, with every byte outside printable
    /// ASCII written as its own escape, so that any two different calls, valid UTF-8 or not, have different
    /// keys. Absent only when there is no memory to write it; such a call is then neither cached nor shared.
    [[nodiscard]] std::optional<std::string> cacheKey() const;
    /// Whether the reply changes with each new scrobble.
    [[nodiscard]] bool movesWithEachScrobble() const;

    bool operator==(const LastFmPreparedCall&) const = default;
};

/// Which Last.fm calls widget pages may make, and in what form: read methods of eight packages only,
/// well-formed parameter names, never the key, signature, session, format or callback, at most 20.
namespace LastFmPassthroughPolicy {

inline const std::set<std::string, std::less<>> packages{"user",  "library", "album", "artist",
                                                         "track", "tag",     "chart", "geo"};
/// Names a widget never sets, compared after lower-casing: the client sets them, or they would change the
/// reply's form.
inline const std::set<std::string, std::less<>> reservedParams{"api_key", "api_sig",  "sk",
                                                               "format",  "callback", "method"};
inline constexpr std::size_t maxParams = 20;
inline constexpr std::size_t maxKeyLength = 32;
/// User-perceived characters.
inline constexpr std::size_t maxValueLength = 1024;

/// Throws `methodNotAllowed` or `notSignedIn`. A user-scoped method without a "user" gets the signed-in one.
[[nodiscard]] LastFmPreparedCall prepare(const std::string& method,
                                         const std::map<std::string, std::string>& params,
                                         const std::optional<std::string>& signedInUser);
/// "package.getSomething" of an allowed package, with ASCII letters only after the dot.
[[nodiscard]] bool isAllowed(std::string_view method);
/// Keeps the allowed parameters, the first `maxParams` of them by name; drops the rest silently.
[[nodiscard]] std::map<std::string, std::string> sanitize(const std::map<std::string, std::string>& params);
/// "user." and "library." methods.
[[nodiscard]] bool isUserScoped(std::string_view method);
/// The text entries of a map of any values; anything else gives an empty map.
[[nodiscard]] std::map<std::string, std::string> stringParams(const std::optional<Json>& value);

} // namespace LastFmPassthroughPolicy
} // namespace lyrewave
