#pragma once

#include "LyrewaveKit/ListenBrainz/ListenBrainzConfiguration.h"
#include "LyrewaveKit/ListenBrainz/ListenBrainzConnection.h"
#include "LyrewaveKit/ListenBrainz/ListenBrainzCredentialStore.h"
#include "LyrewaveKit/ListenBrainz/ListenBrainzListen.h"
#include "LyrewaveKit/ListenBrainz/ListenBrainzOAuth.h"
#include "LyrewaveKit/ListenBrainz/ListenBrainzRecentListens.h"
#include "LyrewaveKit/ListenBrainz/ListenBrainzTransport.h"
#include "LyrewaveKit/ListenBrainz/WebAuthentication.h"
#include "Platform/Async/SerialActor.h"
#include "Platform/Notifications/NotificationCenter.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lyrewave {

/// The one owner of the ListenBrainz sign-in: it reads the stored credentials once, writes back every
/// change, posts `listenBrainzConnectionDidChange` when the connection changes, signs in with a user token
/// or with MetaBrainz (OAuth with PKCE in the browser), signs out, submits listens with the stored
/// authorisation, refreshing OAuth tokens when they are due, and reads recent listens.
///
/// It is a serial actor: each call runs on its executor and holds it until the call ends. Each wait on the
/// network, the browser, a refresh or the notification lets its other calls run; after each, it checks again
/// what they may have changed, and marks a sign-in lost only while the credentials that failed are still the
/// stored ones. Safe on any thread; the caller goes on on its own executor.
class ListenBrainzAccount : public SerialActor<ListenBrainzAccount> {
public:
    using Now = std::function<Date()>;

    ListenBrainzAccount(ListenBrainzConfiguration configuration, ListenBrainzCredentialStore store,
                        ListenBrainzTransport transport, WebAuthenticationClient webAuthentication, Now now,
                        RandomBytes randomBytes, NotificationCenter& notificationCenter,
                        ListenBrainzLinks links = {});

    [[nodiscard]] const ListenBrainzConfiguration& configuration() const { return configuration_; }
    [[nodiscard]] bool isOAuthAvailable() const { return configuration_.isOAuthAvailable(); }

    /// The stored credentials, read from the store at the first call of the account's life only.
    [[nodiscard]] Task<std::optional<ListenBrainzCredentials>> credentials();
    [[nodiscard]] Task<ListenBrainzConnection> connection();
    /// Replaces the credentials in memory (callers save first) and posts when the connection changed;
    /// returns once the observers have heard it.
    [[nodiscard]] Task<> apply(std::optional<ListenBrainzCredentials> credentials);
    /// Marks the stored credentials lost when `predicate` holds for them, saving and posting.
    [[nodiscard]] Task<> markSignInLost(std::function<bool(const ListenBrainzCredentials&)> predicate);

    [[nodiscard]] Task<ListenBrainzConnection> signInWithMetaBrainz();
    /// Checks the token, trimmed, with ListenBrainz and stores it.
    [[nodiscard]] Task<ListenBrainzConnection> signInWithUserToken(std::string token);
    /// Deletes the credentials, posts, and revokes an OAuth refresh token as best it can. Never fails.
    [[nodiscard]] Task<> signOut();
    /// Never fails.
    [[nodiscard]] Task<> revoke(std::string refreshToken);

    [[nodiscard]] Task<> submit(ListenBrainzSubmissionType type, std::vector<ListenBrainzListen> listens);
    [[nodiscard]] Task<> submitPlayingNow(ListenBrainzTrack track);
    [[nodiscard]] Task<> postSubmission(Bytes body);

    /// The playing-now entry, if any, then at most `count` recent listens. Throws `std::invalid_argument`
    /// for a negative count, sending nothing.
    [[nodiscard]] Task<std::vector<ListenBrainzRecentListen>> recentListens(std::int64_t count);
    [[nodiscard]] Task<std::int64_t> listenCount();

    /// The request with this "Authorization" value, built afresh for each attempt.
    using RequestBuilder = std::function<HttpRequest(const std::string& authorization)>;
    /// Sends with the stored authorisation: refreshes OAuth tokens that are due first, and once more after
    /// a 401; marks the sign-in lost on a 401 that no refresh mends. Gives the last answer of any other
    /// status.
    [[nodiscard]] Task<HttpResponse> sendAuthorized(RequestBuilder build);

private:
    struct Refresh {
        std::string from;
        TaskHandle<ListenBrainzOAuthTokens> task;
    };

    /// Reads the store at the first call only.
    const std::optional<ListenBrainzCredentials>& loaded();
    ListenBrainzConnection currentConnection() { return ListenBrainzConnection::of(loaded()); }
    Task<> applied(std::optional<ListenBrainzCredentials> credentials);
    Task<> markedSignInLost(std::function<bool(const ListenBrainzCredentials&)> predicate);
    Task<> revoked(std::string refreshToken);
    Task<> posted(Bytes body);
    Task<HttpResponse> sentAuthorized(RequestBuilder build);

    [[nodiscard]] std::string requireUsername();
    Task<Bytes> getUserResource(std::string username, std::string path,
                                std::vector<std::pair<std::string, std::string>> queryItems);
    Task<ListenBrainzOAuthTokens> refreshedTokens(ListenBrainzOAuthTokens stale);
    Task<ListenBrainzOAuthTokens> refreshTokens(std::string refreshToken);
    Task<ListenBrainzOAuthTokens> requestTokens(std::map<std::string, std::string> body,
                                                std::optional<std::string> fallbackRefreshToken);
    Task<std::string> fetchUserInfo(std::string accessToken);
    [[nodiscard]] HttpRequest jsonPOSTRequest(const std::string& url,
                                              const std::map<std::string, std::string>& body) const;

    const ListenBrainzConfiguration configuration_;
    const ListenBrainzCredentialStore store_;
    const ListenBrainzTransport transport_;
    const WebAuthenticationClient webAuthentication_;
    const Now now_;
    const RandomBytes randomBytes_;
    NotificationCenter& notificationCenter_;
    const ListenBrainzLinks links_;

    std::optional<ListenBrainzCredentials> storedCredentials_;
    bool hasLoaded_ = false;
    std::optional<Refresh> refresh_;
};

} // namespace lyrewave
