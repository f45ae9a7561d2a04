#pragma once

#include "LyrewaveKit/ListenBrainz/ListenBrainzConfiguration.h"
#include "Platform/Base/Bytes.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lyrewave {

/// Gives that many random bytes.
using RandomBytes = std::function<Bytes(std::size_t count)>;

namespace SystemRandom {
/// From the kernel's secure generator, never from a weaker one: throws when it fails.
[[nodiscard]] Bytes bytes(std::size_t count);
} // namespace SystemRandom

/// Base64 with "-" and "_" for "+" and "/", without padding: 32 bytes give 43 characters.
[[nodiscard]] std::string base64url(ByteView bytes);

/// A PKCE verifier and its S256 challenge.
struct PKCEPair {
    std::string verifier;
    std::string challenge;

    bool operator==(const PKCEPair&) const = default;

    /// A verifier of 32 random bytes.
    [[nodiscard]] static PKCEPair make(const RandomBytes& randomBytes);
    /// The base64url text of the SHA-256 of the verifier.
    [[nodiscard]] static std::string challengeFor(std::string_view verifier);
};

/// One callback URL, split as the sign-in reads it. The host stays percent-encoded; query values are
/// decoded, and one that decodes to invalid UTF-8 has no value.
struct CallbackURL {
    using QueryItem = std::pair<std::string, std::optional<std::string>>;

    std::string scheme;
    std::optional<std::string> host;
    std::vector<QueryItem> queryItems;

    /// Nothing for a text without a scheme, or with a control character or a blank.
    [[nodiscard]] static std::optional<CallbackURL> parse(std::string_view text);
};

/// The MetaBrainz sign-in's messages.
namespace ListenBrainzOAuth {
/// The base64url text of 32 random bytes.
[[nodiscard]] std::string makeState(const RandomBytes& randomBytes);
/// The configured authorisation page with the seven parameters of an authorisation-code request with
/// PKCE, each value encoded but for letters, digits and "-._~".
[[nodiscard]] std::string authorizationURL(const ListenBrainzConfiguration& configuration,
                                           std::string_view state, std::string_view challenge);
/// The code of a callback of the configured scheme and host that carries the state that was sent. Throws
/// `ListenBrainzAuthError`.
[[nodiscard]] std::string code(std::string_view callback, std::string_view expectedState,
                               const ListenBrainzConfiguration& configuration);
/// The value of the first item of that name, letter case counting.
[[nodiscard]] std::optional<std::string> queryValue(std::string_view name,
                                                    const std::vector<CallbackURL::QueryItem>& items);
} // namespace ListenBrainzOAuth

} // namespace lyrewave
