/*
 * Pins what the Last.fm relay says and how its messages look as JSON. The error tests fix the code
 * and wording of each failure, since both end up in the response that a caller gets. The response
 * tests cover how a failed send becomes such a failure and when a response counts as a success.
 * The last test decodes the request and response types through `XPCCodableHelpers`, where a
 * message that breaks the rules gives an empty optional and no exception.
 */
#include "LyrewaveKit/LastFm/LastFmCallRequest.h"
#include "LyrewaveKit/LastFm/LastFmImageRequest.h"
#include "LyrewaveKit/LastFm/LastFmPassthroughResponse.h"
#include "LyrewaveKit/LastFm/LastFmXPCRequest.h"
#include "LyrewaveKit/LastFm/LastFmXPCResponse.h"
#include "LyrewaveKit/Player/Model/XPCCodableHelpers.h"
#include "Platform/Async/Guarded.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace lyrewave::test {
namespace {

using Error = LastFmPassthroughError;

// The end of the message for a refused method; the method's name is put in front of it. The table
// below spells the other messages out in full.
constexpr std::string_view readOnly = " isn't a read-only Last.fm method. Lyrewave passes through get\u2026 "
                                      "methods of user, library, album, artist, track, tag, chart and geo.";

TEST(LastFmPassthroughError, GivesEachCaseItsCodeAndMessage) {
    // Last.fm's own errors carry their number in the code, sign included, so -29 gives
    // "lastFm:-29". Their message is passed on as it came, even when it is empty.
    const std::tuple<Error, std::string_view, std::string> cases[] = {
        {Error::methodNotAllowed("album.search"), "methodNotAllowed", "album.search" + std::string(readOnly)},
        {Error::lastFm(6, "Artist not found"), "lastFm:6", "Artist not found"},
        {Error::lastFm(-29, ""), "lastFm:-29", ""},
        {Error::network("offline"), "network", "offline"},
        {Error::notSignedIn(), "notSignedIn",
         "This method needs a Last.fm user: pass `user`, or sign in to Last.fm in Lyrewave."},
        {Error::rateLimited(), "rateLimited", "Too many Last.fm requests are waiting. Try again shortly."},
        {Error::timeout(), "timeout", "Last.fm didn't answer in time."},
        {Error::tooLarge(), "tooLarge", "The response is larger than Lyrewave passes to widgets."},
        {Error::urlNotAllowed(), "urlNotAllowed",
         "Only https images on Last.fm's image hosts can be loaded."},
        {Error::permissionDenied(), "permissionDenied",
         "This widget's manifest doesn't declare the `lastFm` permission."},
    };
    for (const auto& [error, code, message] : cases) {
        EXPECT_EQ(error.code(), code);
        EXPECT_EQ(error.message(), message) << code;
        // `message` is a `std::string`, so this compares the characters and not two pointers.
        EXPECT_EQ(error.what(), message);
        // A failure repeats the request's id and leaves the data unset, which the comparison with
        // the full response proves.
        EXPECT_EQ(LastFmPassthroughResponse::failure("r", error),
                  (LastFmPassthroughResponse{
                      .requestId = "r", .errorCode = std::string(code), .errorMessage = message}));
    }
}

TEST(LastFmPassthroughError, ComparesPayloads) {
    EXPECT_EQ(Error::network("a"), Error::network("a"));
    EXPECT_NE(Error::network("a"), Error::network("b"));
    // Both the number and the text take part in the comparison. The last check shows that the kind
    // of error does as well, because the text there is the same on both sides.
    EXPECT_NE(Error::lastFm(6, "a"), Error::lastFm(7, "a"));
    EXPECT_NE(Error::network("a"), Error::lastFm(0, "a"));
}

TEST(LastFmPassthroughError, WrapsForeignFailures) {
    // An error of the passthrough's own type comes back unchanged, a cancellation is reported as a
    // timeout, and other exceptions get one fixed text.
    const std::pair<std::exception_ptr, Error> cases[] = {
        {std::make_exception_ptr(Error::rateLimited()), Error::rateLimited()},
        {std::make_exception_ptr(CancellationError()), Error::timeout()},
        // Another layer's own words stay out of a page's reply: they may hold a URL and its key.
        {std::make_exception_ptr(std::runtime_error("https://ws.audioscrobbler.com/2.0/?api_key=k failed")),
         Error::network("Last.fm couldn't be reached.")},
    };
    for (const auto& [thrown, wrapped] : cases)
        EXPECT_EQ(Error::wrapping(thrown), wrapped) << wrapped.code();
}

TEST(LastFmPassthroughResponse, TurnsASendStatusIntoAFailure) {
    // An empty status means that the app couldn't be reached. Both -1 and -2 read as a timeout,
    // and 0 has a message of its own for a request that got no answer. Other statuses are quoted
    // in the text, and -3 shows that not every negative status is a timeout.
    const std::tuple<std::optional<std::int32_t>, std::string_view, std::string_view> cases[] = {
        {std::nullopt, "network", "Lyrewave isn't reachable."},
        {-1, "timeout", "Last.fm didn't answer in time."},
        {-2, "timeout", "Last.fm didn't answer in time."},
        {0, "network", "Lyrewave didn't answer the request."},
        {5, "network", "Lyrewave didn't accept the request (message port status 5)."},
        {-3, "network", "Lyrewave didn't accept the request (message port status -3)."},
    };
    for (const auto& [status, code, message] : cases) {
        const auto response = LastFmPassthroughResponse::transportFailure("id-7", status);
        EXPECT_EQ(response, (LastFmPassthroughResponse{.requestId = "id-7",
                                                       .errorCode = std::string(code),
                                                       .errorMessage = std::string(message)}));
        EXPECT_FALSE(response.isSuccess());
    }
}

TEST(LastFmPassthroughResponse, SucceedsOnlyWithDataAndNoErrorCode) {
    const auto success = LastFmPassthroughResponse::success("1", toBytes("{}"));
    EXPECT_TRUE(success.isSuccess());
    // Data that is present but empty still makes a success: what counts is that it is there, not
    // its length.
    EXPECT_TRUE(LastFmPassthroughResponse::success("1", {}).isSuccess());
    // An error code outweighs data, and a response with neither of them isn't a success either.
    EXPECT_FALSE(
        (LastFmPassthroughResponse{.requestId = "1", .data = Bytes{1}, .errorCode = "x"}.isSuccess()));
    EXPECT_FALSE(LastFmPassthroughResponse{.requestId = "1"}.isSuccess());

    // Bytes travel as Base64, so "{}" becomes "e30=". Fields that are unset are left out of the
    // JSON and not written as null.
    EXPECT_EQ(XPCCodableHelpers::encode(success), toBytes(R"({"data":"e30=","requestId":"1"})"));
    EXPECT_EQ(XPCCodableHelpers::decode<LastFmPassthroughResponse>(*XPCCodableHelpers::encode(success)),
              success);
    // When reading, an explicit null means the same as a missing field.
    EXPECT_EQ(
        XPCCodableHelpers::decode<LastFmPassthroughResponse>(asBytes(R"({"requestId":"9","data":null})")),
        LastFmPassthroughResponse{.requestId = "9"});
}

TEST(LastFmRelayWire, RequiresWhatEachRequestCannotDoWithout) {
    const auto call = [](std::string_view json) {
        return XPCCodableHelpers::decode<LastFmCallRequest>(asBytes(json));
    };
    EXPECT_EQ(call(R"({"requestId":"1","method":"user.getInfo","params":{"user":"rj"}})"),
              (LastFmCallRequest{"1", "user.getInfo", {{"user", "rj"}}}));
    // Each of these breaks one rule: the parameters are missing, a parameter is a number instead
    // of text, or the request id is a number. Nothing is converted, so the whole request is
    // refused.
    for (const auto* json : {R"({"requestId":"1","method":"user.getInfo"})",
                             R"({"requestId":"1","method":"user.getInfo","params":{"limit":5}})",
                             R"({"requestId":1,"method":"user.getInfo","params":{}})"})
        EXPECT_EQ(call(json), std::nullopt) << json;

    EXPECT_EQ(XPCCodableHelpers::decode<LastFmImageRequest>(
                  asBytes(R"({"requestId":"2","url":"https://a/b.png"})")),
              (LastFmImageRequest{"2", "https://a/b.png"}));
    EXPECT_EQ(XPCCodableHelpers::decode<LastFmImageRequest>(asBytes(R"({"requestId":"2"})")), std::nullopt);

    const auto typed =
        XPCCodableHelpers::decode<LastFmXPCRequest>(asBytes(R"({"method":"getTopAlbums","requestId":"3"})"));
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed->method, LastFmXPCMethod::getTopAlbums);
    // Parameters are optional here, whereas `LastFmCallRequest` is refused without them.
    EXPECT_EQ(typed->params, std::nullopt);
    // The method must be one of the names in `LastFmXPCMethod`, so the dotted form that the
    // passthrough takes doesn't decode. The second text fails for want of a request id.
    for (const auto* json :
         {R"({"method":"user.getTopAlbums","requestId":"3"})", R"({"method":"loveTrack"})"})
        EXPECT_FALSE(XPCCodableHelpers::decode<LastFmXPCRequest>(asBytes(json))) << json;

    const auto answer = XPCCodableHelpers::decode<LastFmXPCResponse>(
        *XPCCodableHelpers::encode(LastFmXPCResponse{.requestId = "4", .success = true, .data = Bytes{7}}));
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->success);
    EXPECT_EQ(answer->data, Bytes{7});
    // The success flag is required and isn't assumed to be false when it is missing.
    EXPECT_FALSE(XPCCodableHelpers::decode<LastFmXPCResponse>(asBytes(R"({"requestId":"4"})")));
}

} // namespace
} // namespace lyrewave::test
