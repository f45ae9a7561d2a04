#pragma once

#include "tests/support/Https/HttpsServer.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace lyrewave::test {

/// HTTPS stand-ins for ListenBrainz ("api.listenbrainz.test"), MetaBrainz ("metabrainz.test") and the
/// maker's functions and sign-in page ("maker.test"), each on a server of its own. The ListenBrainz one
/// refuses what the real service refuses: unknown tokens, bodies in a form or of a size it does not take,
/// time stamps out of range, names that are empty once stripped, durations, and requests past a rate
/// limit, with its headers. MetaBrainz checks every parameter of an authorisation request and the token
/// function the PKCE verifier of each code.
class ListenBrainzStandIn {
public:
    static constexpr std::string_view apiHost = "api.listenbrainz.test";
    static constexpr std::string_view metaBrainzHost = "metabrainz.test";
    static constexpr std::string_view makerHost = "maker.test";
    static constexpr std::string_view clientID = "Qm7TrwPa2VnYe4HbXc9LsKfJ";

    /// One submission that the service accepted.
    struct Submission {
        std::string listenType;
        std::string authorization;
        std::string body;
        std::size_t listens = 0;
    };

    /// A scripted answer for the next requests of one kind, in place of the usual.
    struct Scripted {
        int status = 200;
        HttpsServer::Fields headers;
        std::string body;
    };

    explicit ListenBrainzStandIn(const TestAuthority& authority);
    ~ListenBrainzStandIn();

    /// The client's connect-to entries for the three hosts.
    [[nodiscard]] std::vector<std::string> connectTo() const;

    /// A user token that ListenBrainz knows.
    void addUserToken(const std::string& token, const std::string& username);
    /// A MetaBrainz user who signs in with the browser; `hasListenBrainz` false makes ListenBrainz refuse
    /// that user's OAuth tokens as the services check asks.
    void addOAuthUser(const std::string& username, bool hasListenBrainz = true);
    /// The answers of the user's "listens", "playing-now" and "listen-count".
    void setUserResources(const std::string& username, std::string listens, std::string playingNow,
                          std::int64_t listenCount);
    /// Makes `token` an OAuth access token of the user, as if the token function had issued it, with a
    /// refresh token for it.
    void issueTokens(const std::string& username, const std::string& accessToken,
                     const std::string& refreshToken);
    /// Forgets a token, as the service does when it revokes it.
    void forgetToken(const std::string& token);

    /// Refuses the next `count` submissions with 429 and a wait of `resetIn` seconds.
    void limitRate(int count, int resetIn);
    /// Answers the next token requests with these, in turn.
    void scriptTokenAnswers(std::vector<Scripted> answers);
    /// Holds every token request until `releaseTokenRequests`.
    void holdTokenRequests();
    void releaseTokenRequests();
    /// Waits until this many token requests have arrived.
    [[nodiscard]] bool waitForTokenRequests(int count);
    /// Answers each refresh with a new access token that lives `seconds`.
    void setTokenLifetime(double seconds);
    /// Ends the ListenBrainz server: connections are refused from now on.
    void stopListenBrainz();

    [[nodiscard]] std::vector<Submission> submissions() const;
    /// The requests that reached the three servers, in their order per server.
    [[nodiscard]] std::vector<HttpsServer::Request> apiRequests() const;
    [[nodiscard]] std::vector<HttpsServer::Request> tokenRequests() const;
    [[nodiscard]] std::vector<std::string> revokedTokens() const;
    [[nodiscard]] int refusedSubmissions() const;
    /// Authorisation requests that MetaBrainz took, as it checked them.
    [[nodiscard]] int authorisations() const;

private:
    struct State;

    std::shared_ptr<State> state_;
    std::unique_ptr<HttpsServer> api_;
    HttpsServer metaBrainz_;
    HttpsServer maker_;
};

/// The rules of the submit-listens endpoint: nothing for a body that the service takes, else its refusal.
[[nodiscard]] std::optional<std::pair<int, std::string>> submissionRefusal(std::string_view body);

} // namespace lyrewave::test
