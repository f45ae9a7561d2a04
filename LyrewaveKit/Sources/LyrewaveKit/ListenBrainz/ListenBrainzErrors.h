#pragma once

#include "Platform/Base/Bytes.h"
#include "Platform/Base/DescribedError.h"

#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace lyrewave {

class URLError;

/// A refused HTTP answer of ListenBrainz, of the sign-in service or of the token function. Its description
/// is fixed: nothing of the answer shows in it.
class ListenBrainzHTTPError : public std::exception {
public:
    /// The value of a header of the answer, looked up without regard to case.
    using HeaderLookup = std::function<std::optional<std::string>(std::string_view name)>;

    ListenBrainzHTTPError(std::int64_t status, std::optional<std::string> oauthError,
                          std::optional<std::chrono::seconds> retryAfter)
        : status(status), oauthError(std::move(oauthError)), retryAfter(retryAfter) {}

    /// From the answer's status, headers and body: the "error" text of a JSON object body, and the wait of
    /// "Retry-After", else of "X-RateLimit-Reset-In".
    [[nodiscard]] static ListenBrainzHTTPError from(std::int64_t status, const HeaderLookup& header,
                                                    ByteView body);

    /// Whole seconds, zero or more, from a header's value: a base-10 integer between blanks and tabs.
    /// A date, a fraction, units, a line break or a value past 64 bits give nothing.
    [[nodiscard]] static std::optional<std::chrono::seconds>
    parseRetryAfter(std::optional<std::string_view> value);

    [[nodiscard]] const char* what() const noexcept override { return "ListenBrainz refused the request."; }
    bool operator==(const ListenBrainzHTTPError& other) const {
        return status == other.status && oauthError == other.oauthError && retryAfter == other.retryAfter;
    }

    std::int64_t status;
    std::optional<std::string> oauthError;
    std::optional<std::chrono::seconds> retryAfter;
};

enum class ListenBrainzAuthErrorKind {
    /// Not the expected callback ("unexpected-callback"), or one with an error other than a refusal.
    authorizationError,
    stateMismatch,
    missingCode,
    denied,
    invalidUserToken,
    noListenBrainzAccount,
    signInLost,
    notSignedIn,
};

/// A sign-in that failed or was lost. Its description is fixed.
class ListenBrainzAuthError : public DescribedError<ListenBrainzAuthErrorKind> {
public:
    using Kind = ListenBrainzAuthErrorKind;

    explicit ListenBrainzAuthError(Kind kind, std::string text = {})
        : DescribedError(kind, std::move(text), "The ListenBrainz sign-in failed.") {}

    /// The text of an `authorizationError`.
    [[nodiscard]] const std::string& text() const { return detail(); }
};

/// The class of any failure of the ListenBrainz component, on which callers act. It can be thrown and
/// classified again unchanged.
class ListenBrainzFailure : public std::exception {
public:
    enum class Kind {
        /// The service asked to slow down, with the wait it named, if any.
        rateLimited,
        offline,
        serviceTrouble,
        signInLost,
        noListenBrainzAccount,
        invalidUserToken,
        /// The content was refused: in that form it will never be accepted.
        rejected,
        cancelled,
        unknown,
    };

    ListenBrainzFailure(Kind kind, std::optional<std::chrono::seconds> retryAfter = std::nullopt)
        : kind_(kind), retryAfter_(kind == Kind::rateLimited ? retryAfter : std::nullopt) {}

    /// Classifies any error: a failure as it is, a cancelled task or a sign-in that the user ended as
    /// `cancelled`, then the sign-in, body, HTTP and transport errors of the component; anything else is
    /// `unknown`.
    [[nodiscard]] static ListenBrainzFailure of(const std::exception_ptr& error);
    [[nodiscard]] static ListenBrainzFailure of(const ListenBrainzHTTPError& error);
    /// No network is `offline`; a timed-out or unreadable answer is `serviceTrouble`; any other code, the
    /// transfer's own cancellation included, is `unknown`.
    [[nodiscard]] static ListenBrainzFailure of(const URLError& error);

    [[nodiscard]] Kind kind() const { return kind_; }
    [[nodiscard]] std::optional<std::chrono::seconds> retryAfter() const { return retryAfter_; }
    /// Whether a later try of the same request can succeed without the user's help.
    [[nodiscard]] bool isTransient() const;

    [[nodiscard]] const char* what() const noexcept override;
    bool operator==(const ListenBrainzFailure& other) const {
        return kind_ == other.kind_ && retryAfter_ == other.retryAfter_;
    }

private:
    Kind kind_;
    std::optional<std::chrono::seconds> retryAfter_;
};

} // namespace lyrewave
