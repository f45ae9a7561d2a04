#pragma once

#include <cstdint>
#include <exception>
#include <string>

namespace lyrewave {

/// The failure of a Last.fm operation of the client's own making. Transport failures are not among them:
/// they reach callers as the session's own `URLError`. Its `what()` is the message that logs and callers
/// show. A wrapped error is shared by the copies of the value.
class LastFmError : public std::exception {
public:
    enum class Kind {
        authenticationFailed,
        apiError,
        httpError,
        networkError,
        decodingError,
        notConfigured,
        notAuthenticated,
        authenticationPending,
        invalidResponse,
    };

    [[nodiscard]] static LastFmError authenticationFailed(std::string reason);
    /// Last.fm's own error reply.
    [[nodiscard]] static LastFmError apiError(std::int64_t code, std::string message);
    [[nodiscard]] static LastFmError httpError(std::int64_t status);
    [[nodiscard]] static LastFmError networkError(std::exception_ptr error);
    [[nodiscard]] static LastFmError decodingError(std::exception_ptr error);
    [[nodiscard]] static LastFmError notConfigured() { return LastFmError(Kind::notConfigured); }
    [[nodiscard]] static LastFmError notAuthenticated() { return LastFmError(Kind::notAuthenticated); }
    [[nodiscard]] static LastFmError authenticationPending() {
        return LastFmError(Kind::authenticationPending);
    }
    [[nodiscard]] static LastFmError invalidResponse() { return LastFmError(Kind::invalidResponse); }

    [[nodiscard]] Kind kind() const { return kind_; }
    /// The code of `apiError`, the status of `httpError`.
    [[nodiscard]] std::int64_t number() const { return number_; }
    /// The reason of `authenticationFailed`, the message of `apiError`.
    [[nodiscard]] const std::string& text() const { return text_; }
    /// The error of `networkError` and `decodingError`.
    [[nodiscard]] const std::exception_ptr& wrapped() const { return wrapped_; }

    [[nodiscard]] const char* what() const noexcept override { return description_.c_str(); }

private:
    explicit LastFmError(Kind kind, std::int64_t number = 0, std::string text = {},
                         std::exception_ptr wrapped = nullptr);

    Kind kind_;
    std::int64_t number_;
    std::string text_;
    std::exception_ptr wrapped_;
    std::string description_;
};

/// The description of any error, as a log or a caller shows it.
[[nodiscard]] std::string describe(const std::exception_ptr& error);

} // namespace lyrewave
