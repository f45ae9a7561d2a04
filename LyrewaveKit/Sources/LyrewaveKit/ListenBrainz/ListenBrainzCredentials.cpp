/*
 * Converts credentials to and from their stored JSON, and to the request header's value and a
 * description without tokens. Encoding nests three levels: the credentials, the case of the
 * authorization, and that case's payload. Decoding goes down the same levels through small helpers
 * that check presence and type. Each level adds its key to an error on the way out, so a failure
 * names the whole path to the bad member.
 */
#include "LyrewaveKit/ListenBrainz/ListenBrainzCredentials.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace lyrewave {
namespace {

// Returns a reference into `object`, which must outlive it. Missing and null differ in the error's
// kind. The error has no path of its own, so callers wrap this in `inMember`.
const Json& member(const Json::Object& object, std::string_view key) {
    const auto found = object.find(key);
    if (found == object.end())
        throw JsonError("missing member \"" + std::string(key) + "\"", JsonError::Kind::keyNotFound);
    if (found->second.isNull())
        throw JsonError("member \"" + std::string(key) + "\" is null", JsonError::Kind::valueNotFound);
    return found->second;
}

// Runs `read` and puts `key` at the front of the path of a `JsonError` that passes through. The
// innermost call catches first, so a string in place of the expiry ends up as
// ".authorization.oauth._0.expiresAt". `decltype(auto)` hands a reference on as a reference; with
// plain `auto`, `textMember` would return a reference to a dead temporary.
template <class Read>
decltype(auto) inMember(std::string_view key, Read read) {
    try {
        return read();
    } catch (JsonError& error) {
        // The error is caught by non-const reference and rethrown with a bare `throw`, so the same
        // object travels on with the longer path.
        error.prependPath("." + std::string(key));
        throw;
    }
}

// The text still belongs to `object`, so callers copy it before the JSON goes away.
const std::string& textMember(const Json::Object& object, std::string_view key) {
    return inMember(key, [&]() -> const std::string& {
        const Json& value = member(object, key);
        if (const auto* text = value.getIf<std::string>())
            return *text;
        throw JsonError("expected a string", JsonError::Kind::typeMismatch);
    });
}

// Integers and doubles are separate alternatives in `Json`, and an expiry of 700000000 may stand
// there without a fraction, so both are accepted.
double numberOf(const Json& json) {
    if (const auto* integer = json.getIf<std::int64_t>())
        return static_cast<double>(*integer);
    if (const auto* number = json.getIf<double>())
        return *number;
    throw JsonError("expected a number", JsonError::Kind::typeMismatch);
}

const Json::Object& objectOf(const Json& json) {
    if (const auto* object = json.getIf<Json::Object>())
        return *object;
    throw JsonError("expected an object", JsonError::Kind::typeMismatch);
}

// The key names and the unit of the instant must match `tokensFromJson`, or items already stored
// no longer decode.
Json tokensToJson(const ListenBrainzOAuthTokens& tokens) {
    Json::Object object;
    object.insert_or_assign("accessToken", Json(tokens.accessToken));
    object.insert_or_assign("refreshToken", Json(tokens.refreshToken));
    object.insert_or_assign("expiresAt", Json(tokens.expiresAt.secondsSince2001()));
    return object;
}

ListenBrainzOAuthTokens tokensFromJson(const Json& json) {
    const Json::Object& object = objectOf(json);
    return {.accessToken = textMember(object, "accessToken"),
            .refreshToken = textMember(object, "refreshToken"),
            .expiresAt = inMember("expiresAt",
                                  [&] { return Date::since2001(numberOf(member(object, "expiresAt"))); })};
}

// Both cases are wrapped here, and `authorizationFromJson` looks for the same "_0" key.
Json payload(Json value) {
    Json::Object object;
    object.insert_or_assign("_0", std::move(value));
    return object;
}

} // namespace

std::string ListenBrainzOAuthTokens::description() const {
    return "ListenBrainzOAuthTokens(accessToken: <redacted>, refreshToken: <redacted>, expiresAt: " +
           describe(expiresAt) + ")";
}

// Returns the token in clear, unlike `description()`. The variant has two alternatives, so without
// OAuth tokens the user token is there and needs no null check.
std::string ListenBrainzAuthorization::headerValue() const {
    if (const auto* tokens = oauth())
        return "Bearer " + tokens->accessToken;
    return "Token " + *userToken();
}

std::string ListenBrainzAuthorization::description() const {
    if (const auto* tokens = oauth())
        return "oauth(expiresAt: " + describe(tokens->expiresAt) + ")";
    return "userToken(<redacted>)";
}

std::string ListenBrainzCredentials::description() const {
    return "ListenBrainzCredentials(username: " + username +
           ", authorization: " + authorization.description() +
           ", needsSignIn: " + (needsSignIn ? "true" : "false") + ")";
}

namespace ListenBrainzCredentialsCoding {

Json toJson(const ListenBrainzAuthorization& authorization) {
    Json::Object object;
    if (const auto* tokens = authorization.oauth())
        object.insert_or_assign("oauth", payload(tokensToJson(*tokens)));
    else
        object.insert_or_assign("userToken", payload(Json(*authorization.userToken())));
    return object;
}

ListenBrainzAuthorization authorizationFromJson(const Json& json) {
    const Json::Object& object = objectOf(json);
    const bool hasOAuth = object.contains("oauth");
    const bool hasUserToken = object.contains("userToken");
    // Equal flags mean both cases or neither. A key with a null value counts as present, so
    // {"oauth":null,"userToken":{"_0":"abc"}} fails too, while an unknown extra key does not
    // matter.
    if (hasOAuth == hasUserToken)
        throw JsonError("Invalid number of keys found, expected one.", JsonError::Kind::typeMismatch);
    const std::string_view key = hasOAuth ? "oauth" : "userToken";
    return inMember(key, [&]() -> ListenBrainzAuthorization {
        const Json::Object& caseObject = objectOf(object.find(key)->second);
        // Looking up the payload and decoding it are wrapped separately, so either failure has
        // "_0" in its path. For a user token, `textMember` repeats the lookup and adds the key
        // itself.
        const Json& inner = inMember("_0", [&]() -> const Json& { return member(caseObject, "_0"); });
        if (hasOAuth)
            return inMember("_0", [&] { return ListenBrainzAuthorization(tokensFromJson(inner)); });
        return ListenBrainzAuthorization::userToken(textMember(caseObject, "_0"));
    });
}

Json toJson(const ListenBrainzCredentials& credentials) {
    Json::Object object;
    object.insert_or_assign("authorization", toJson(credentials.authorization));
    object.insert_or_assign("username", Json(credentials.username));
    object.insert_or_assign("needsSignIn", Json(credentials.needsSignIn));
    return object;
}

ListenBrainzCredentials fromJson(const Json& json) {
    const Json::Object& object = objectOf(json);
    auto authorization =
        inMember("authorization", [&] { return authorizationFromJson(member(object, "authorization")); });
    std::string username = textMember(object, "username");
    bool needsSignIn = false;
    // Uses `find` and not `member`, so a missing or null flag reads as false instead of throwing.
    // A value of another type, such as a string, still fails the whole decoding.
    if (const auto found = object.find("needsSignIn"); found != object.end() && !found->second.isNull())
        needsSignIn = inMember("needsSignIn", [&] {
            if (const bool* truth = found->second.getIf<bool>())
                return *truth;
            throw JsonError("expected a Boolean", JsonError::Kind::typeMismatch);
        });
    return {.authorization = std::move(authorization),
            .username = std::move(username),
            .needsSignIn = needsSignIn};
}

Bytes encode(const ListenBrainzCredentials& credentials) {
    return toJson(credentials).serialize();
}

// Bad syntax and a wrong shape both leave as `JsonError`, the one type that the keychain store's
// `load` turns into nothing.
ListenBrainzCredentials decode(ByteView bytes) {
    return fromJson(Json::parse(bytes));
}

} // namespace ListenBrainzCredentialsCoding
} // namespace lyrewave
