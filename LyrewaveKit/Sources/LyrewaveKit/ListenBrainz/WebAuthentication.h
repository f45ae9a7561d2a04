#pragma once

#include "Platform/Async/Task.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace lyrewave {

/// Why a browser sign-in ended without a callback.
class WebAuthenticationError : public std::exception {
public:
    enum Code : int {
        /// The user ended the sign-in.
        canceledLogin = 1,
        /// No browser could be started, or the callback port could not be held.
        presentationContextInvalid = 3,
    };

    explicit WebAuthenticationError(Code code) : code_(code) {}
    [[nodiscard]] Code code() const { return code_; }
    [[nodiscard]] const char* what() const noexcept override;
    bool operator==(const WebAuthenticationError& other) const { return code_ == other.code_; }

private:
    Code code_;
};

/// Runs one sign-in in the user's browser: opens the authorisation page and gives back the callback URL
/// with which the sign-in service sends the browser back to us. It knows nothing of OAuth.
struct WebAuthenticationClient {
    /// The authorisation URL and the callback's scheme (without "://"). Throws `WebAuthenticationError`,
    /// and `CancellationError` when the calling task is cancelled, which is how the user's Cancel ends a
    /// sign-in whose browser tab was closed.
    std::function<Task<std::string>(std::string url, std::string callbackScheme)> authenticate;

    /// The desktop's browser, with callbacks that the desktop entry for "x-scheme-handler/<scheme>" hands to
    /// `WebAuthenticationPort` through `lyrewave-open-url`. The port is held only while a sign-in waits,
    /// and a callback is taken only by the waiting sign-in of its scheme whose authorisation URL carried
    /// the callback's "state"; every other is refused, so a forged one ends no sign-in.
    [[nodiscard]] static WebAuthenticationClient live();
    [[nodiscard]] static WebAuthenticationClient placeholder();
};

struct WebAuthenticationClientKey {
    using Value = WebAuthenticationClient;
    static constexpr std::string_view name = "webAuthenticationClient";
    static WebAuthenticationClient liveValue() { return WebAuthenticationClient::live(); }
    static WebAuthenticationClient placeholderValue() { return WebAuthenticationClient::placeholder(); }
};

/// The same-user message port on which callbacks reach a waiting sign-in.
namespace WebAuthenticationPort {
inline constexpr std::string_view name = "pl.brindlemoss.Lyrewave.WebAuthentication";
/// The one message: the callback URL as UTF-8, answered with one byte, 1 when a sign-in took it, else 0.
inline constexpr std::int32_t openURL = 1;
inline constexpr std::size_t maxURLLength = 8192;

/// Offers the URL to a waiting sign-in: true when one took it, false when it was refused, nothing when no
/// sign-in waits (or the port's holder runs as another user).
[[nodiscard]] std::optional<bool> offer(std::string_view url);
} // namespace WebAuthenticationPort

} // namespace lyrewave
