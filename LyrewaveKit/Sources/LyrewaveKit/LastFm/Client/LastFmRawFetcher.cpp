/*
 * Performs unsigned Last.fm reads and image downloads with a byte cap and an overall time limit.
 * Both operations copy the fetcher into a static coroutine, run the transfer as a race against the
 * clock, then check the answer step by step before handing out its bytes. Raw reads must be JSON
 * without a Last.fm error; images must come from an allowed address at every hop and have an
 * allowed type. Checks that fail here surface as LastFmPassthroughError, while the session's own
 * errors pass through.
 */
#include "LyrewaveKit/LastFm/Client/LastFmRawFetcher.h"

#include "LyrewaveKit/LastFm/Client/LastFmSigning.h"
#include "LyrewaveKit/LastFm/LastFmImagePolicy.h"
#include "LyrewaveKit/LastFm/LastFmPassthroughError.h"
#include "LyrewaveKit/LastFm/LastFmPassthroughPolicy.h"
#include "LyrewaveKit/LastFm/LastFmResponses.h"
#include "Platform/Async/FirstFinished.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <vector>

namespace lyrewave {
namespace {

std::string lowered(std::string text) {
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold for bytes above 127.
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

/// The racers' result: shared, as a race hands its winner's result on by copy.
using Download = std::shared_ptr<HttpResponse>;

Task<Download> transferred(std::shared_ptr<const HttpSession> session, HttpRequest request) {
    HttpResponse response = co_await session->send(std::move(request));
    // The session reports an overlong body as a way of ending, not as an exception, so it is
    // turned into an error here for the race to pass on.
    if (response.end == HttpEnd::tooLarge)
        throw LastFmPassthroughError::tooLarge();
    co_return std::make_shared<HttpResponse>(std::move(response));
}

// Never yields a value: it ends by throwing, after the sleep or out of it when the transfer wins
// and this racer is cancelled.
Task<Download> timedOut(Clock* clock, Duration timeout) {
    co_await clock->sleep(timeout);
    throw LastFmPassthroughError::timeout();
}

/// One transfer under a byte cap, raced against the time-out: the first to end decides, and the call ends
/// once the other, cancelled, has ended too. Announced or counted, a body past the cap is `tooLarge`.
Task<HttpResponse> fetchBounded(std::shared_ptr<const HttpSession> session, HttpRequest request,
                                std::uint64_t cap, Duration timeout, Clock* clock) {
    // The idle limit alone wouldn't bound the whole call. With a time-out of 10 s, a server
    // sending one byte every 5 s never idles that long, yet the racing clock still stops it at 10
    // s.
    request.idleTimeout = timeout;
    request.onHead = [cap](const HttpHead&) { return HttpBodyVerdict::upTo(cap); };
    std::vector<Task<Download>> racers;
    racers.push_back(transferred(std::move(session), std::move(request)));
    racers.push_back(timedOut(clock, timeout));
    const Download download = co_await firstFinished(std::move(racers));
    co_return std::move(*download);
}

/// Whether the body is a JSON object or array.
bool isJsonContainer(ByteView body) {
    // Bare values are refused though they are valid JSON: [] and {} pass, 42 and "ok" don't.
    // Malformed text counts as false instead of throwing.
    try {
        const Json parsed = Json::parse(body);
        return parsed.getIf<Json::Object>() || parsed.getIf<Json::Array>();
    } catch (const JsonError&) {
        return false;
    }
}

/// The type as the server wrote it, without parameters.
std::optional<std::string> sentMimeType(const HttpHead& head) {
    const auto field = head.headers.value("Content-Type");
    if (!field || !head.mimeType)
        return head.mimeType;
    // For " image/png ;q=1" the cut at the semicolon leaves " image/png ", and trimming from 1 to
    // 9 gives "image/png". Without a semicolon, find gives npos and the whole field is kept. A
    // blank field falls back to the session's type.
    std::string type = field->substr(0, field->find(';'));
    const auto first = type.find_first_not_of(" \t");
    const auto last = type.find_last_not_of(" \t");
    return first == std::string::npos ? head.mimeType : std::optional(type.substr(first, last - first + 1));
}

/// "type/subtype" of HTTP's token characters alone, which leaves no room for a URL or a host and port.
bool isPlainMediaType(std::string_view type) {
    static constexpr std::string_view tokenMarks = "!#$%&'*+-.^_`|~";
    const auto isToken = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               tokenMarks.find(c) != std::string_view::npos;
    };
    const std::size_t slash = type.find('/');
    // Both halves must be non-empty: in "image/" the slash is at 5, and 6 < 6 fails. A second
    // slash fails too, as it isn't a token character.
    return slash != std::string_view::npos && slash > 0 && slash + 1 < type.size() &&
           std::ranges::all_of(type.substr(0, slash), isToken) &&
           std::ranges::all_of(type.substr(slash + 1), isToken);
}

} // namespace

// Keeps the clock's address, so the clock must outlive this object, its copies and their running
// tasks.
LastFmRawFetcher::LastFmRawFetcher(std::string apiKey, std::shared_ptr<const HttpSession> session,
                                   WebURL baseURL, Clock& clock)
    : apiKey_(std::move(apiKey)),
      session_(std::move(session)),
      baseURL_(std::move(baseURL)),
      clock_(&clock) {}

std::optional<WebURL> LastFmRawFetcher::makeQueryURL(const std::string& method,
                                                     const std::map<std::string, std::string>& params) const {
    LastFmSigning::Parameters parameters;
    // Names are lowered only for the lookup, so a reserved name is dropped in any letter case; the
    // others keep their spelling.
    for (const auto& [name, value] : params)
        if (!LastFmPassthroughPolicy::reservedParams.contains(lowered(name)))
            parameters.emplace(name, value);
    // Set after the caller's values and by overwriting, so these three win: a caller's format of
    // "xml" still goes out as "json".
    parameters.insert_or_assign("method", method);
    parameters.insert_or_assign("api_key", apiKey_);
    parameters.insert_or_assign("format", "json");
    return baseURL_.withQuery(LastFmSigning::query(parameters));
}

// Not a coroutine itself. It passes a copy of the fetcher, so the task stays valid if this object
// is destroyed before it ends.
Task<Bytes> LastFmRawFetcher::rawGet(std::string method, std::map<std::string, std::string> params,
                                     Duration timeout) const {
    return get(*this, std::move(method), std::move(params), timeout);
}

Task<LastFmImage> LastFmRawFetcher::fetchImage(WebURL url, Duration timeout) const {
    return image(*this, std::move(url), timeout);
}

Task<Bytes> LastFmRawFetcher::get(LastFmRawFetcher self, std::string method,
                                  std::map<std::string, std::string> params, Duration timeout) {
    const auto url = self.makeQueryURL(method, params);
    if (!url)
        throw LastFmPassthroughError::network("Couldn't build the Last.fm request");
    HttpResponse response =
        co_await fetchBounded(self.session_, HttpRequest(*url), rawCap, timeout, self.clock_);

    // Looked at before the status, because Last.fm's own code says more than HTTP's. A body with
    // error 6 sent under HTTP 400 is reported as Last.fm error 6, not as "HTTP 400".
    if (const auto reply = JsonDecoder{}.tryDecode<ErrorResponse>(response.body))
        throw LastFmPassthroughError::lastFm(reply->error, reply->message);
    const int status = response.head.status;
    if (status < 200 || status > 299)
        throw LastFmPassthroughError::network(fmt::format("Last.fm answered HTTP {}", status));
    if (!isJsonContainer(response.body))
        throw LastFmPassthroughError::network("Last.fm sent a response that isn't JSON");
    // The parse above was only a check; the bytes go out as received. The move is needed because a
    // member of a local is not moved implicitly.
    co_return std::move(response.body);
}

// The address policy is applied to the requested URL, to each redirect target and to the final
// URL, and the type and size are judged only after that.
Task<LastFmImage> LastFmRawFetcher::image(LastFmRawFetcher self, WebURL url, Duration timeout) {
    if (!LastFmImagePolicy::isAllowed(url))
        throw LastFmPassthroughError::urlNotAllowed();
    HttpRequest request(url);
    // Decided before a redirect is followed, so that a refused target is never contacted.
    const auto refused = std::make_shared<std::atomic<bool>>(false);
    // The callback travels inside the moved request, so it shares the flag by pointer with this
    // coroutine, which reads it after the transfer.
    request.allowsRedirect = [refused](const WebURL& target) {
        if (LastFmImagePolicy::isAllowed(target))
            return true;
        refused->store(true);
        return false;
    };
    std::optional<HttpResponse> response;
    try {
        response = co_await fetchBounded(self.session_, std::move(request), LastFmImagePolicy::maxBytes,
                                         timeout, self.clock_);
    } catch (...) {
        // A refused redirect may end the transfer with an error of its own. That error is dropped
        // here in favour of urlNotAllowed below; other failures go on unchanged.
        if (!refused->load())
            throw;
    }
    // The flag must be tested first: after a swallowed error the response is empty, and the short
    // circuit keeps it from being dereferenced.
    if (refused->load() || response->end == HttpEnd::redirectRefused)
        throw LastFmPassthroughError::urlNotAllowed();

    const HttpHead& head = response->head;
    const auto finalURL = WebURL::parse(head.url);
    // A final address that can't be parsed counts as not allowed.
    if (!finalURL || !LastFmImagePolicy::isAllowed(*finalURL))
        throw LastFmPassthroughError::urlNotAllowed();
    if (head.status < 200 || head.status > 299)
        throw LastFmPassthroughError::network(fmt::format("The image host answered HTTP {}", head.status));
    const auto sent = sentMimeType(head);
    if (!sent)
        throw LastFmPassthroughError::network("Not an image (no type)");
    // The lowered form is for comparing and for the result; the error for a non-image type quotes
    // the server's spelling.
    const std::string type = lowered(*sent);
    // The type goes to a widget page: only as a plain media type, never whatever else the field held.
    if (!isPlainMediaType(*sent))
        throw LastFmPassthroughError::network("Not an image (unknown type)");
    // "text/html" stops here as not an image, while an image type the policy doesn't list gets the
    // "unsupported" message from the next check.
    if (!type.starts_with("image/"))
        throw LastFmPassthroughError::network("Not an image (" + *sent + ")");
    if (!LastFmImagePolicy::allowedMimeTypes.contains(type))
        throw LastFmPassthroughError::network("Unsupported image type (" + type + ")");
    if (response->body.size() > LastFmImagePolicy::maxBytes)
        throw LastFmPassthroughError::tooLarge();
    // The type handed out is lower case and without parameters, so "Image/PNG; q=1" becomes
    // "image/png".
    co_return LastFmImage{.data = std::move(response->body), .mimeType = type};
}

} // namespace lyrewave
