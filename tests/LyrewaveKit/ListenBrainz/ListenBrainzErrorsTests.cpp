/*
 * Checks how the errors met while talking to ListenBrainz are read and sorted into kinds of
 * `ListenBrainzFailure`. The helper `answer` builds HTTP errors through
 * `ListenBrainzHTTPError::from`, so that headers and body are parsed for each case. The tables
 * pass these errors, or other exceptions held as `exception_ptr`, to `ListenBrainzFailure::of` and
 * compare the kind, and where it matters the wait. The tests go from the parts to the whole: the
 * wait, the error in the body, the kinds, and last which kinds are transient.
 */
#include "LyrewaveKit/ListenBrainz/ListenBrainzErrors.h"
#include "LyrewaveKit/ListenBrainz/ListenBrainzListen.h"
#include "LyrewaveKit/ListenBrainz/WebAuthentication.h"
#include "Platform/Async/Guarded.h"
#include "Platform/Http/URLError.h"

#include <gtest/gtest.h>

#include <map>

namespace lyrewave::test {
namespace {

using namespace std::chrono_literals;
using Kind = ListenBrainzFailure::Kind;

// With the default arguments the error carries neither an OAuth error nor a wait, so a case that
// names just a status is classified by the status alone.
ListenBrainzHTTPError answer(std::int64_t status, std::string_view body = "",
                             std::map<std::string, std::string> headers = {}) {
    // HTTP header names ignore case, so `retry-after` and `Retry-After` must find the same entry.
    // The lambda refers to `headers` by reference and is valid only until `answer` returns.
    const auto lookup = [&](std::string_view name) -> std::optional<std::string> {
        for (const auto& [key, value] : headers)
            if (std::ranges::equal(key, name,
                                   [](char a, char b) { return std::tolower(a) == std::tolower(b); }))
                return value;
        return std::nullopt;
    };
    return ListenBrainzHTTPError::from(status, lookup, asBytes(body));
}

TEST(ListenBrainzHTTPError, ReadsAWaitOnlyFromAWholeNumberOfSeconds) {
    // Spaces, tabs and the no-break space around the number are dropped, but a line break is not.
    // A sign is allowed as long as the value is not negative, so "-0" reads as zero and "-1" as
    // nothing. The largest 64-bit number still reads; one more must give nothing instead of
    // wrapping round.
    const std::pair<std::optional<std::string_view>, std::optional<std::chrono::seconds>> cases[] = {
        {" 30\t", 30s},
        {"+5", 5s},
        {"0", 0s},
        {"-0", 0s},
        {"\u00A07", 7s},
        {"9223372036854775807", std::chrono::seconds(INT64_MAX)},
        {"9223372036854775808", std::nullopt},
        {"-1", std::nullopt},
        {"1.5", std::nullopt},
        {"30s", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"30\n", std::nullopt},
        {"+-3", std::nullopt},
        {"Wed, 21 Oct 2015 07:28:00 GMT", std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& [text, wait] : cases)
        EXPECT_EQ(ListenBrainzHTTPError::parseRetryAfter(text), wait) << text.value_or("(none)");
}

TEST(ListenBrainzHTTPError, TakesTheErrorOfAJsonObjectAndTheFirstWaitThatReads) {
    // An empty `error` string is kept as an empty string, which differs from having no error at
    // all.
    EXPECT_EQ(answer(400, R"({"error":"invalid_grant"})").oauthError, "invalid_grant");
    EXPECT_EQ(answer(400, R"({"error":""})").oauthError, "");
    // Text that is no JSON, an array, an `error` that is no string and an empty body must all end
    // in "no error" without throwing, since the status alone still has to be classified.
    for (const std::string_view body : {"not json", R"(["error"])", R"({"error":3})", ""})
        EXPECT_EQ(answer(400, body).oauthError, std::nullopt) << body;

    // The first header is present but holds a date, which does not read as seconds, so the second
    // header supplies the 12 seconds.
    EXPECT_EQ(
        answer(429, "", {{"retry-after", "Wed, 21 Oct 2015"}, {"X-RateLimit-Reset-In", "12"}}).retryAfter,
        12s);
    // When both headers read, `Retry-After` wins: 5 seconds, not 12.
    EXPECT_EQ(answer(429, "", {{"Retry-After", "5"}, {"x-ratelimit-reset-in", "12"}}).retryAfter, 5s);
    EXPECT_EQ(answer(429).retryAfter, std::nullopt);
}

TEST(ListenBrainzFailure, ClassifiesHttpAnswersTheRefusedGrantFirst) {
    // A refused grant is looked for before the status, so a 429 with `invalid_grant` is a lost
    // sign-in and not a rate limit. An empty `error` does not count as a refused grant and leaves
    // the 400 rejected. The server range ends at 599, so 600 is unknown, as are 404 and 499.
    const std::pair<ListenBrainzHTTPError, ListenBrainzFailure> cases[] = {
        {answer(400, R"({"error":"invalid_grant"})"), Kind::signInLost},
        {answer(429, R"({"error":"invalid_grant"})"), Kind::signInLost},
        {answer(400, R"({"error":""})"), Kind::rejected},
        {answer(413), Kind::rejected},
        {answer(401), Kind::signInLost},
        {answer(403), Kind::signInLost},
        {answer(429), Kind::rateLimited},
        {answer(429, "", {{"Retry-After", "9"}}), {Kind::rateLimited, 9s}},
        {answer(500), Kind::serviceTrouble},
        {answer(599), Kind::serviceTrouble},
        {answer(200), Kind::unknown},
        {answer(404), Kind::unknown},
        {answer(499), Kind::unknown},
        {answer(600), Kind::unknown},
    };
    // Whole failures are compared, so the 429 with `Retry-After: 9` must also carry its 9 seconds
    // over.
    for (const auto& [error, failure] : cases)
        EXPECT_EQ(ListenBrainzFailure::of(error), failure) << error.status;
}

TEST(ListenBrainzFailure, ClassifiesEveryOtherError) {
    using Auth = ListenBrainzAuthError::Kind;
    // Holding the cases as `exception_ptr` lets one table mix unrelated types. The thrown `int` at
    // the end does not derive from `std::exception` and must still come out as unknown rather than
    // escape from `of`.
    const std::pair<std::exception_ptr, Kind> cases[] = {
        {std::make_exception_ptr(ListenBrainzFailure(Kind::offline)), Kind::offline},
        {std::make_exception_ptr(CancellationError()), Kind::cancelled},
        {std::make_exception_ptr(ListenBrainzAuthError(Auth::authorizationError, "x")), Kind::unknown},
        {std::make_exception_ptr(ListenBrainzAuthError(Auth::stateMismatch)), Kind::unknown},
        {std::make_exception_ptr(ListenBrainzAuthError(Auth::missingCode)), Kind::unknown},
        {std::make_exception_ptr(ListenBrainzAuthError(Auth::denied)), Kind::cancelled},
        {std::make_exception_ptr(ListenBrainzAuthError(Auth::invalidUserToken)), Kind::invalidUserToken},
        {std::make_exception_ptr(ListenBrainzAuthError(Auth::noListenBrainzAccount)),
         Kind::noListenBrainzAccount},
        {std::make_exception_ptr(ListenBrainzAuthError(Auth::signInLost)), Kind::signInLost},
        {std::make_exception_ptr(ListenBrainzAuthError(Auth::notSignedIn)), Kind::signInLost},
        {std::make_exception_ptr(
             ListenBrainzSubmissionError(ListenBrainzSubmissionError::Kind::unsubmittable)),
         Kind::rejected},
        {std::make_exception_ptr(answer(503)), Kind::serviceTrouble},
        {std::make_exception_ptr(std::runtime_error("other")), Kind::unknown},
        {std::make_exception_ptr(7), Kind::unknown},
    };
    for (std::size_t index = 0; const auto& [error, kind] : cases)
        EXPECT_EQ(ListenBrainzFailure::of(error).kind(), kind) << "case " << index++;

    // A failure that is thrown itself comes back whole, wait included. The inequality shows that
    // the wait takes part in the comparison, without which the check before it would prove less.
    const ListenBrainzFailure limited(Kind::rateLimited, 30s);
    EXPECT_EQ(ListenBrainzFailure::of(std::make_exception_ptr(limited)), limited);
    EXPECT_NE(limited, ListenBrainzFailure(Kind::rateLimited));
}

TEST(ListenBrainzFailure, ClassifiesTransferErrorsByCodeAndTheUsersEndOfASignIn) {
    using Code = URLError::Code;
    // Codes for a host or network that cannot be reached mean offline, while a timeout or a reply
    // that makes no sense is trouble at the service. A transfer's own `cancelled` code stays
    // unknown, unlike a `CancellationError`, which the test above expects as cancelled.
    const std::pair<Code, Kind> transfers[] = {
        {URLError::notConnectedToInternet, Kind::offline},
        {URLError::networkConnectionLost, Kind::offline},
        {URLError::cannotConnectToHost, Kind::offline},
        {URLError::cannotFindHost, Kind::offline},
        {URLError::dnsLookupFailed, Kind::offline},
        {URLError::dataNotAllowed, Kind::offline},
        {URLError::internationalRoamingOff, Kind::offline},
        {URLError::timedOut, Kind::serviceTrouble},
        {URLError::badServerResponse, Kind::serviceTrouble},
        {URLError::cannotParseResponse, Kind::serviceTrouble},
        {URLError::zeroByteResource, Kind::serviceTrouble},
        {URLError::cancelled, Kind::unknown},
        {URLError::serverCertificateUntrusted, Kind::unknown},
        {URLError::badURL, Kind::unknown},
        {URLError::unknown, Kind::unknown},
    };
    for (const auto& [code, kind] : transfers)
        EXPECT_EQ(ListenBrainzFailure::of(std::make_exception_ptr(URLError(code))).kind(), kind) << code;

    // Leaving the sign-in page is the user's choice and counts as cancelled; another error of the
    // same type does not.
    EXPECT_EQ(ListenBrainzFailure::of(
                  std::make_exception_ptr(WebAuthenticationError(WebAuthenticationError::canceledLogin)))
                  .kind(),
              Kind::cancelled);
    EXPECT_EQ(ListenBrainzFailure::of(std::make_exception_ptr(WebAuthenticationError(
                                          WebAuthenticationError::presentationContextInvalid)))
                  .kind(),
              Kind::unknown);
}

TEST(ListenBrainzFailure, CallsOnlyWaitsOutagesAndTroubleTransient) {
    // This list and the next together hold the nine kinds that the tables above expect, each on
    // one side.
    for (const Kind kind : {Kind::rateLimited, Kind::offline, Kind::serviceTrouble})
        EXPECT_TRUE(ListenBrainzFailure(kind).isTransient());
    for (const Kind kind : {Kind::signInLost, Kind::noListenBrainzAccount, Kind::invalidUserToken,
                            Kind::rejected, Kind::cancelled, Kind::unknown})
        EXPECT_FALSE(ListenBrainzFailure(kind).isTransient());
}

} // namespace
} // namespace lyrewave::test
