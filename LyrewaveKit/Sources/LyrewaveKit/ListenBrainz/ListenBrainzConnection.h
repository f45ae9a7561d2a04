#pragma once

#include "LyrewaveKit/ListenBrainz/ListenBrainzCredentials.h"

#include <optional>
#include <string>
#include <string_view>

namespace lyrewave {

/// What the stored credentials say of the sign-in.
struct ListenBrainzConnection {
    enum class Kind { connected, needsSignIn, signedOut };

    Kind kind = Kind::signedOut;
    /// Empty when signed out.
    std::string user;

    [[nodiscard]] static ListenBrainzConnection connected(std::string username) {
        return {Kind::connected, std::move(username)};
    }
    [[nodiscard]] static ListenBrainzConnection needsSignIn(std::string username) {
        return {Kind::needsSignIn, std::move(username)};
    }
    [[nodiscard]] static ListenBrainzConnection signedOut() { return {}; }

    /// Derived from what is stored: none is `signedOut`, lost credentials are `needsSignIn`, whatever
    /// kind of authorisation they hold.
    [[nodiscard]] static ListenBrainzConnection of(const std::optional<ListenBrainzCredentials>& credentials);

    /// False only when signed out: a lost sign-in still has a user.
    [[nodiscard]] bool isConnected() const { return kind != Kind::signedOut; }
    [[nodiscard]] std::optional<std::string> username() const {
        return isConnected() ? std::optional(user) : std::nullopt;
    }

    bool operator==(const ListenBrainzConnection&) const = default;
};

/// Posted on the process's notification centre, on the main executor, whenever the connection changes.
inline constexpr std::string_view listenBrainzConnectionDidChange = "ListenBrainzConnectionDidChange";

} // namespace lyrewave
