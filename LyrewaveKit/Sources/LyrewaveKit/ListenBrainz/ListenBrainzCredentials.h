#pragma once

#include "Platform/Base/Bytes.h"
#include "Platform/Base/Date.h"
#include "Platform/Coding/Json.h"

#include <string>
#include <variant>

namespace lyrewave {

/// An OAuth token pair of a MetaBrainz sign-in.
struct ListenBrainzOAuthTokens {
    std::string accessToken;
    std::string refreshToken;
    Date expiresAt;

    bool operator==(const ListenBrainzOAuthTokens&) const = default;
    /// Shows no token.
    [[nodiscard]] std::string description() const;
};

/// How requests are authorised: OAuth tokens, or a user token that the user typed in.
class ListenBrainzAuthorization {
public:
    struct UserToken {
        std::string token;
        bool operator==(const UserToken&) const = default;
    };

    ListenBrainzAuthorization(ListenBrainzOAuthTokens tokens) : value_(std::move(tokens)) {}
    [[nodiscard]] static ListenBrainzAuthorization userToken(std::string token) {
        return ListenBrainzAuthorization(UserToken{std::move(token)});
    }

    [[nodiscard]] const ListenBrainzOAuthTokens* oauth() const {
        return std::get_if<ListenBrainzOAuthTokens>(&value_);
    }
    [[nodiscard]] const std::string* userToken() const {
        const auto* user = std::get_if<UserToken>(&value_);
        return user ? &user->token : nullptr;
    }

    /// The value of the "Authorization" header: "Bearer <access token>" or "Token <user token>".
    [[nodiscard]] std::string headerValue() const;
    /// "oauth(expiresAt: <date>)" or "userToken(<redacted>)".
    [[nodiscard]] std::string description() const;

    bool operator==(const ListenBrainzAuthorization&) const = default;

private:
    explicit ListenBrainzAuthorization(UserToken token) : value_(std::move(token)) {}

    std::variant<ListenBrainzOAuthTokens, UserToken> value_;
};

/// The signed-in ListenBrainz user, as the keychain keeps it.
struct ListenBrainzCredentials {
    ListenBrainzAuthorization authorization;
    std::string username;
    /// The service has refused these credentials: the user must sign in again.
    bool needsSignIn = false;

    bool operator==(const ListenBrainzCredentials&) const = default;
    /// Shows the user name, never a token.
    [[nodiscard]] std::string description() const;
};

/// The stored JSON form: {"authorization":{"oauth":{"_0":{...}}} or {"userToken":{"_0":"..."}},
/// "username":..., "needsSignIn":...}, instants in seconds since 2001. Unknown keys are ignored.
namespace ListenBrainzCredentialsCoding {
[[nodiscard]] Json toJson(const ListenBrainzCredentials& credentials);
/// Throws `JsonError` for a missing key, a wrong type, or an authorization without exactly one case.
[[nodiscard]] ListenBrainzCredentials fromJson(const Json& json);
[[nodiscard]] Bytes encode(const ListenBrainzCredentials& credentials);
[[nodiscard]] ListenBrainzCredentials decode(ByteView bytes);
[[nodiscard]] Json toJson(const ListenBrainzAuthorization& authorization);
[[nodiscard]] ListenBrainzAuthorization authorizationFromJson(const Json& json);
} // namespace ListenBrainzCredentialsCoding

} // namespace lyrewave
