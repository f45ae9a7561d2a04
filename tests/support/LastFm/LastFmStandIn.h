#pragma once

#include "tests/support/Https/HttpsServer.h"

#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace lyrewave::test {

/// Last.fm's web service as far as the client uses it, on an HTTPS server that answers for
/// "ws.audioscrobbler.com". It checks every call's API key and, for signed ones, the signature, by its own
/// MD5 over the decoded parameters; a wrong one gets Last.fm's error 13. It grants tokens when told, keeps
/// what each write sent, and serves recent tracks from a history, counting the requests in flight.
class LastFmStandIn {
public:
    using Parameters = std::map<std::string, std::string>;

    static constexpr std::string_view host = "ws.audioscrobbler.com";
    static constexpr std::string_view apiKey = "0123456789abcdef0123456789abcdef";
    static constexpr std::string_view secret = "fedcba9876543210fedcba9876543210";
    static constexpr std::string_view sessionKey = "session-key-d41d8cd98f00b204";

    explicit LastFmStandIn(const TestAuthority& authority);

    /// Lets the session call for the token succeed, for the user.
    void grant(const std::string& token, const std::string& user);
    /// Scrobble times, for "user.getRecentTracks".
    void setHistory(std::vector<std::int64_t> scrobbleTimes);

    /// Every call that reached the service, decoded.
    [[nodiscard]] std::vector<Parameters> calls() const;
    /// The tokens given out, in order.
    [[nodiscard]] std::vector<std::string> tokens() const;
    /// The most "user.getRecentTracks" requests that were being answered at once.
    [[nodiscard]] int maxRecentInFlight() const { return maxInFlight_; }

    HttpsServer server;

private:
    void serve(HttpsServer::Exchange& exchange);
    [[nodiscard]] std::string answer(const Parameters& parameters, int& status);
    [[nodiscard]] std::string recentTracks(const Parameters& parameters) const;

    mutable std::mutex mutex_;
    std::vector<Parameters> calls_;
    std::vector<std::string> tokens_;
    std::map<std::string, std::string> granted_;
    std::vector<std::int64_t> history_;
    std::atomic<int> inFlight_ = 0;
    std::atomic<int> maxInFlight_ = 0;
};

/// "a%20b" as "a b"; "+" stays "+".
[[nodiscard]] std::string percentDecoded(std::string_view text);
/// The pairs of a query or a form body.
[[nodiscard]] std::map<std::string, std::string> decodedPairs(std::string_view text);

} // namespace lyrewave::test
