/*
 * Makes the random values of an OAuth sign-in with PKCE, builds the address of the authorisation
 * page and takes the code out of the callback. A caller first makes a `PKCEPair` and a state,
 * passes the challenge and the state to `authorizationURL`, and later gives `code` the callback
 * with that same state. Nothing is remembered here, so the caller must keep the state and the
 * verifier in between. `code` relies on `CallbackURL::parse` to split the text and on `queryValue`
 * to look up its parameters.
 */
#include "LyrewaveKit/ListenBrainz/ListenBrainzOAuth.h"

#include "LyrewaveKit/ListenBrainz/ListenBrainzErrors.h"
#include "Platform/Base/Random.h"
#include "Platform/Base/Text.h"
#include "Platform/Coding/Base64.h"
#include "Platform/Crypto/Digest.h"
#include "Platform/Http/PercentEncoding.h"

#include <algorithm>

namespace lyrewave {
namespace {

/// Nothing for a broken escape or a result that is not UTF-8.
std::optional<std::string> percentDecoded(std::string_view text) {
    auto decoded = Text::percentDecoded(text);
    if (!decoded || !Text::isValidUTF8(*decoded))
        return std::nullopt;
    return decoded;
}

// Shared by the scheme and host checks, so that a callback meant for something else gives the same
// error whichever part differs.
[[noreturn]] void unexpectedCallback() {
    throw ListenBrainzAuthError(ListenBrainzAuthError::Kind::authorizationError, "unexpected-callback");
}

} // namespace

Bytes SystemRandom::bytes(std::size_t count) {
    return secureRandomBytes(count);
}

std::string base64url(ByteView bytes) {
    std::string text = Base64::encode(bytes);
    std::string result;
    result.reserve(text.size());
    // The output can stand in a URL without escapes. The bytes FB FF, for example, encode to
    // "+/8=" and come out as "-_8".
    for (const char c : text) {
        if (c == '=')
            continue;
        result += c == '+' ? '-' : c == '/' ? '_' : c;
    }
    return result;
}

PKCEPair PKCEPair::make(const RandomBytes& randomBytes) {
    std::string verifier = base64url(randomBytes(32));
    // Must be computed before the verifier is moved into the result on the next line.
    std::string challenged = challengeFor(verifier);
    return {std::move(verifier), std::move(challenged)};
}

std::string PKCEPair::challengeFor(std::string_view verifier) {
    // The hash covers the characters of the verifier, not the random bytes behind it, as S256 in
    // PKCE demands.
    return base64url(Digest::sha256(asBytes(verifier)));
}

std::optional<CallbackURL> CallbackURL::parse(std::string_view text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F)
            return std::nullopt;
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos || !Text::isURIScheme(text.substr(0, colon)))
        return std::nullopt;
    CallbackURL url;
    url.scheme = std::string(text.substr(0, colon));
    std::string_view rest = text.substr(colon + 1);
    if (const std::size_t hash = rest.find('#'); hash != std::string_view::npos)
        rest = rest.substr(0, hash);
    std::string_view query;
    bool hasQuery = false;
    if (const std::size_t question = rest.find('?'); question != std::string_view::npos) {
        query = rest.substr(question + 1);
        hasQuery = true;
        rest = rest.substr(0, question);
    }
    if (rest.starts_with("//")) {
        std::string_view authority = rest.substr(2);
        authority = authority.substr(0, authority.find('/'));
        // User information is cut before the port, as it may hold a colon itself: "user:pw@cb:80"
        // becomes "cb:80" and then "cb".
        if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos)
            authority = authority.substr(at + 1);
        // The colons in a bracketed IPv6 address are part of it, so no port is cut there.
        if (!authority.starts_with('['))
            authority = authority.substr(0, authority.find(':'));
        url.host = std::string(authority);
    }
    if (hasQuery && !query.empty()) {
        std::size_t start = 0;
        // With `<=`, the empty piece after a trailing "&" still counts: "a=1&" gives the item a
        // with 1, then one with an empty name and no value.
        while (start <= query.size()) {
            const std::size_t end = std::min(query.find('&', start), query.size());
            const std::string_view item = query.substr(start, end - start);
            const std::size_t equals = item.find('=');
            const auto name = percentDecoded(item.substr(0, equals));
            // "a" has no value, whereas "a=" has an empty one.
            std::optional<std::string> value;
            if (equals != std::string_view::npos)
                value = percentDecoded(item.substr(equals + 1));
            // An item whose name cannot be decoded is kept under an empty name, so it cannot match
            // a parameter that is looked up by name.
            url.queryItems.emplace_back(name.value_or(""), std::move(value));
            start = end + 1;
        }
    }
    return url;
}

namespace ListenBrainzOAuth {

std::string makeState(const RandomBytes& randomBytes) {
    return base64url(randomBytes(32));
}

std::string authorizationURL(const ListenBrainzConfiguration& configuration, std::string_view state,
                             std::string_view challenge) {
    // The scopes are joined by single blanks, which the encoding below turns into "%20".
    std::string scope;
    for (const std::string& each : configuration.scopes)
        scope += (scope.empty() ? "" : " ") + each;
    const std::pair<std::string_view, std::string_view> items[] = {
        {"response_type", "code"},
        {"client_id", configuration.clientID},
        {"redirect_uri", configuration.redirectURI},
        {"scope", scope},
        {"state", state},
        {"code_challenge", challenge},
        {"code_challenge_method", "S256"},
    };
    std::string url = configuration.authorizeURL;
    // Drops a query or fragment from the configured address, so that the "?" added below starts
    // the only query.
    if (const std::size_t cut = url.find_first_of("?#"); cut != std::string::npos)
        url.resize(cut);
    char separator = '?';
    for (const auto& [name, value] : items) {
        url += separator;
        url += name;
        url += '=';
        url += percentEncode(value, PercentEncodingSet::unreserved);
        separator = '&';
    }
    return url;
}

std::optional<std::string> queryValue(std::string_view name,
                                      const std::vector<CallbackURL::QueryItem>& items) {
    const auto found = std::ranges::find_if(items, [&](const auto& item) { return item.first == name; });
    // An item without a value gives the same result as no item at all. With duplicates, only the
    // first is looked at.
    return found == items.end() ? std::nullopt : found->second;
}

std::string code(std::string_view callback, std::string_view expectedState,
                 const ListenBrainzConfiguration& configuration) {
    using Kind = ListenBrainzAuthError::Kind;
    const auto url = CallbackURL::parse(callback);
    // Letter case does not count in a URL's scheme and host; the state below must match exactly.
    if (!url || !Text::equalIgnoringASCIICase(url->scheme, configuration.callbackScheme))
        unexpectedCallback();
    if (!url->host || !Text::equalIgnoringASCIICase(*url->host, configuration.callbackHost))
        unexpectedCallback();
    // The state is compared before `error` and `code` are read, so a callback that does not belong
    // to this sign-in cannot report a refusal or deliver a code.
    const auto state = queryValue("state", url->queryItems);
    if (!state || *state != expectedState)
        throw ListenBrainzAuthError(Kind::stateMismatch);
    if (const auto error = queryValue("error", url->queryItems)) {
        // The user's refusal gets a kind of its own; any other error keeps the text that the
        // callback gave.
        if (*error == "access_denied")
            throw ListenBrainzAuthError(Kind::denied);
        throw ListenBrainzAuthError(Kind::authorizationError, *error);
    }
    auto code = queryValue("code", url->queryItems);
    // An empty code, as in "code=", is treated like a missing one.
    if (!code || code->empty())
        throw ListenBrainzAuthError(Kind::missingCode);
    return std::move(*code);
}

} // namespace ListenBrainzOAuth
} // namespace lyrewave
