/*
 * Builds each error's message once, at construction, and turns a caught exception into text. The
 * factory functions fill the fields their kind uses and leave the others zero, empty or null; the
 * constructor then composes `description_`, so `what()` has nothing left to build. `networkError`
 * and `decodingError` take the end of their message from the wrapped error through `describe`.
 */
#include "LyrewaveKit/LastFm/LastFmError.h"

#include <fmt/format.h>

namespace lyrewave {

// Rethrowing gives access to the object behind the pointer, which must not be null, as
// `std::rethrow_exception` requires.
std::string describe(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& known) {
        // Copied into the returned string before the handler ends, so the text doesn't depend on
        // the exception's lifetime.
        return known.what();
    } catch (...) {
        return "An unknown error occurred.";
    }
}

LastFmError::LastFmError(Kind kind, std::int64_t number, std::string text, std::exception_ptr wrapped)
    // NOLINTNEXTLINE(bugprone-throw-keyword-missing): the wrapped error is kept, not thrown
    : kind_(kind), number_(number), text_(std::move(text)), wrapped_(std::move(wrapped)) {
    // Reads the members, since the `text` and `wrapped` parameters have been moved from by now.
    switch (kind_) {
    case Kind::authenticationFailed:
        description_ = "Authentication failed: " + text_;
        break;
    case Kind::apiError:
        // Code 29 with the text "Slow down" reads "Last.fm API error (29): Slow down".
        description_ = fmt::format("Last.fm API error ({}): {}", number_, text_);
        break;
    case Kind::httpError:
        description_ = fmt::format("Last.fm request failed with HTTP {}", number_);
        break;
    case Kind::networkError:
        description_ = "Network error: " + describe(wrapped_);
        break;
    case Kind::decodingError:
        description_ = "Failed to decode response: " + describe(wrapped_);
        break;
    case Kind::notConfigured:
        description_ = "Last.fm client not configured. Set up via DependencyOverride<LastFmClientKey> or use "
                       "live(configuration:)";
        break;
    case Kind::notAuthenticated:
        description_ = "Not authenticated with Last.fm";
        break;
    case Kind::authenticationPending:
        description_ = "Authentication is pending - user has not authorized yet";
        break;
    case Kind::invalidResponse:
        description_ = "Invalid response from Last.fm";
        break;
    }
}

LastFmError LastFmError::authenticationFailed(std::string reason) {
    return LastFmError(Kind::authenticationFailed, 0, std::move(reason));
}

LastFmError LastFmError::apiError(std::int64_t code, std::string message) {
    return LastFmError(Kind::apiError, code, std::move(message));
}

LastFmError LastFmError::httpError(std::int64_t status) {
    return LastFmError(Kind::httpError, status);
}

LastFmError LastFmError::networkError(std::exception_ptr error) {
    return LastFmError(Kind::networkError, 0, {}, std::move(error));
}

LastFmError LastFmError::decodingError(std::exception_ptr error) {
    return LastFmError(Kind::decodingError, 0, {}, std::move(error));
}

} // namespace lyrewave
