/*
 * Reduces the component's errors to a small set of failure kinds on which callers can act. A
 * refused HTTP answer is first condensed to its status, its "error" text and a wait. The
 * classifier later rethrows whatever it is given and maps it by type, passing HTTP and transport
 * errors to their own overloads. A failure that is already classified comes out unchanged, so
 * several layers may classify the same error.
 */
#include "LyrewaveKit/ListenBrainz/ListenBrainzErrors.h"

#include "LyrewaveKit/ListenBrainz/ListenBrainzListen.h"
#include "LyrewaveKit/ListenBrainz/WebAuthentication.h"
#include "Platform/Async/Guarded.h"
#include "Platform/Coding/Json.h"
#include "Platform/Http/URLError.h"
#include "Platform/Text/Scalars.h"

#include <charconv>

namespace lyrewave {
ListenBrainzHTTPError ListenBrainzHTTPError::from(std::int64_t status, const HeaderLookup& header,
                                                  ByteView body) {
    std::optional<std::string> oauthError;
    try {
        const Json document = Json::parse(body);
        if (const Json* member = document.find("error"))
            if (const auto* text = member->getIf<std::string>())
                oauthError = *text;
    } catch (const JsonError&) {
        oauthError.reset(); // a body that is not JSON names no error
    }
    // The second header is read when the first is missing or unusable, for instance a date. A
    // "Retry-After" of "0" is a value, so it stops the search.
    auto retryAfter = parseRetryAfter(header("Retry-After"));
    if (!retryAfter)
        retryAfter = parseRetryAfter(header("X-RateLimit-Reset-In"));
    return {status, std::move(oauthError), retryAfter};
}

std::optional<std::chrono::seconds>
ListenBrainzHTTPError::parseRetryAfter(std::optional<std::string_view> value) {
    if (!value)
        return std::nullopt;
    std::string_view text = Text::trimmed(*value, Text::isBlank);
    bool isNegative = false;
    // `from_chars` takes no "+", so the sign is removed by hand. "+5" gives 5 and "-0" gives 0,
    // while "-5" gives nothing.
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        isNegative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Catches "1.5", "5 s" and a second sign as in "+-5", along with a lone sign, which leaves the
    // text empty.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    std::int64_t magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt; // also "-9223372036854775808", whose magnitude is past 64 bits but is negative
                             // anyway
    if (isNegative && magnitude != 0)
        return std::nullopt;
    // The range is 0 to 9223372036854775807 seconds; no cap is applied here.
    return std::chrono::seconds(magnitude);
}

ListenBrainzFailure ListenBrainzFailure::of(const ListenBrainzHTTPError& error) {
    // Must come before the status: OAuth token endpoints commonly send "invalid_grant" with 400,
    // which the switch would call `rejected`, and the user would not be asked to sign in again.
    if (error.oauthError == "invalid_grant")
        return Kind::signInLost;
    switch (error.status) {
    case 400:
    case 413:
        return Kind::rejected;
    case 401:
    case 403:
        return Kind::signInLost;
    case 429:
        // Only this kind keeps the wait; a 503 that names one becomes plain `serviceTrouble`.
        return {Kind::rateLimited, error.retryAfter};
    default:
        // For example, 503 is `serviceTrouble`, while 404 is `unknown` and so not transient.
        return error.status >= 500 && error.status <= 599 ? Kind::serviceTrouble : Kind::unknown;
    }
}

ListenBrainzFailure ListenBrainzFailure::of(const URLError& error) {
    if (error.meansOffline())
        return Kind::offline;
    if (error.meansServiceTrouble())
        return Kind::serviceTrouble;
    return Kind::unknown; // the transfer's own cancellation too
}

// `error` must not be null, as `std::rethrow_exception` requires. The rethrow lets the catch
// clauses pick the mapping by the error's dynamic type.
ListenBrainzFailure ListenBrainzFailure::of(const std::exception_ptr& error) {
    using AuthKind = ListenBrainzAuthError::Kind;
    try {
        std::rethrow_exception(error);
    } catch (const ListenBrainzFailure& failure) {
        // Returned as it is, so the kind and any wait survive repeated classification.
        return failure;
    } catch (const CancellationError&) {
        return Kind::cancelled;
    } catch (const WebAuthenticationError& sessionError) {
        return sessionError.code() == WebAuthenticationError::canceledLogin ? Kind::cancelled : Kind::unknown;
    } catch (const ListenBrainzAuthError& authError) {
        // There is no `default`, so compilers can warn when a new kind is not handled; such a
        // value would reach the `unknown` after the handlers.
        switch (authError.kind()) {
        case AuthKind::denied:
            return Kind::cancelled;
        case AuthKind::invalidUserToken:
            return Kind::invalidUserToken;
        case AuthKind::noListenBrainzAccount:
            return Kind::noListenBrainzAccount;
        case AuthKind::signInLost:
        case AuthKind::notSignedIn:
            return Kind::signInLost;
        case AuthKind::authorizationError:
        case AuthKind::stateMismatch:
        case AuthKind::missingCode:
            return Kind::unknown;
        }
    } catch (const ListenBrainzSubmissionError&) {
        return Kind::rejected;
    } catch (const ListenBrainzHTTPError& httpError) {
        return of(httpError);
    } catch (const URLError& urlError) {
        return of(urlError);
    } catch (...) {
        // Errors without a clause above end here, such as the keychain's `WriteError`.
        return Kind::unknown;
    }
    return Kind::unknown;
}

// `unknown` and `cancelled` count as lasting, so a caller that retries on this answer does not
// repeat them.
bool ListenBrainzFailure::isTransient() const {
    return kind_ == Kind::rateLimited || kind_ == Kind::offline || kind_ == Kind::serviceTrouble;
}

// Returns string literals, so the pointer outlives the failure, and the wait is not part of the
// text.
const char* ListenBrainzFailure::what() const noexcept {
    switch (kind_) {
    case Kind::rateLimited:
        return "ListenBrainz asked to slow down.";
    case Kind::offline:
        return "ListenBrainz cannot be reached.";
    case Kind::serviceTrouble:
        return "ListenBrainz answered badly or not in time.";
    case Kind::signInLost:
        return "The ListenBrainz sign-in was lost.";
    case Kind::noListenBrainzAccount:
        return "The account has no ListenBrainz side.";
    case Kind::invalidUserToken:
        return "The ListenBrainz user token is not accepted.";
    case Kind::rejected:
        return "ListenBrainz refused the request.";
    case Kind::cancelled:
        return "The ListenBrainz request was cancelled.";
    case Kind::unknown:
        break;
    }
    return "The ListenBrainz request failed.";
}

} // namespace lyrewave
