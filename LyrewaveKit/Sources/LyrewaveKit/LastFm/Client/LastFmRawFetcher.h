#pragma once

#include "LyrewaveKit/LastFm/LastFmImage.h"
#include "Platform/Async/Clock.h"
#include "Platform/Async/Task.h"
#include "Platform/Base/Bytes.h"
#include "Platform/Http/HttpSession.h"
#include "Platform/Http/WebURL.h"

#include <map>
#include <memory>
#include <string>

namespace lyrewave {

/// The two unsigned, read-only transfers that widget pages need: one Last.fm method's raw JSON answer, and
/// one picture from Last.fm's image hosts. It never sends a session key, keeps nothing between calls and
/// never retries; it caps every body, gives up at the caller's time-out, and follows an image's redirects
/// only to allowed URLs, never contacting another host.
///
/// Its own failures are `LastFmPassthroughError` values; the session's `URLError` and `CancellationError`
/// pass unchanged. Copies are interchangeable; safe on any thread.
class LastFmRawFetcher {
public:
    /// Bytes of a raw answer at most.
    static constexpr std::uint64_t rawCap = 2'097'152;

    /// The time-outs sleep on `clock`, which outlives the fetcher.
    LastFmRawFetcher(std::string apiKey, std::shared_ptr<const HttpSession> session, WebURL baseURL,
                     Clock& clock = continuousClock());

    /// The body of Last.fm's answer to `method`, unchanged. The caller's "api_key", "api_sig", "sk",
    /// "format", "callback" and "method", in any case, are left out.
    [[nodiscard]] Task<Bytes> rawGet(std::string method, std::map<std::string, std::string> params,
                                     Duration timeout) const;
    [[nodiscard]] Task<LastFmImage> fetchImage(WebURL url, Duration timeout) const;

    /// The URL of a raw read: the root with its query replaced by the pairs in name order.
    [[nodiscard]] std::optional<WebURL> makeQueryURL(const std::string& method,
                                                     const std::map<std::string, std::string>& params) const;

private:
    // Coroutines over a copy, so that a call may outlive the fetcher it came from.
    static Task<Bytes> get(LastFmRawFetcher self, std::string method,
                           std::map<std::string, std::string> params, Duration timeout);
    static Task<LastFmImage> image(LastFmRawFetcher self, WebURL url, Duration timeout);

    std::string apiKey_;
    std::shared_ptr<const HttpSession> session_;
    WebURL baseURL_;
    Clock* clock_;
};

} // namespace lyrewave
