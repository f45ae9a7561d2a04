#pragma once

#include "LyrewaveKit/LastFm/Client/LastFmSigning.h"
#include "LyrewaveKit/LastFm/LastFmModels.h"
#include "LyrewaveKit/LastFm/LastFmPeriod.h"
#include "LyrewaveKit/LastFm/LastFmSession.h"
#include "Platform/Async/SerialActor.h"
#include "Platform/Http/HttpSession.h"
#include "Platform/Http/WebURL.h"
#include "Platform/Keychain/Keychain.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lyrewave {

/// The kit's client of the Last.fm 2.0 web service: web authorisation, the session in the keychain, signed
/// writes and the reads behind the statistics.
///
/// A serial actor: every operation runs on its executor and holds it until it ends; a request releases the
/// executor while the answer is awaited, so other operations run in between. Operations that need a session
/// fail with `LastFmError::notAuthenticated` before anything is sent. Failures are `LastFmError` values, or
/// the session's `URLError` and `CancellationError` unchanged; none is retried.
///
/// The keychain never prompts: a locked or missing Secret Service gives a sign-in that lasts for the run,
/// with a log line. Tokens, keys and the secret are never logged.
class LastFmAPI : public SerialActor<LastFmAPI> {
public:
    struct Endpoints {
        /// The web service's root, where every call goes.
        WebURL apiRoot;
        /// The page on which the user grants access.
        WebURL authPage;
    };

    static constexpr std::string_view keychainService = "pl.brindlemoss.Lyrewave.lastfm";
    /// Read only to move its items to `keychainService`, and cleared on sign-out.
    static constexpr std::string_view legacyKeychainService = "com.lyrewave.lastfm";

    /// The https root and page of the settings, else Last.fm's public ones, each with one log line; read
    /// once per process.
    [[nodiscard]] static const Endpoints& standardEndpoints();

    /// Moves legacy keychain items and restores a saved session as its first work, before any operation.
    [[nodiscard]] static std::shared_ptr<LastFmAPI> make(std::string apiKey, std::string apiSecret,
                                                         std::shared_ptr<const HttpSession> session,
                                                         Endpoints endpoints = standardEndpoints(),
                                                         Keychain& keychain = Keychain::shared());

    [[nodiscard]] Task<bool> isAuthenticated();
    [[nodiscard]] Task<std::optional<std::string>> username();
    /// Asks for a fresh token and gives the page on which the user grants it.
    [[nodiscard]] Task<WebURL> startAuthentication();
    /// Exchanges the pending token for a session, kept in the keychain. `authenticationFailed` without a
    /// pending token, `authenticationPending` while the user has not granted it.
    [[nodiscard]] Task<LastFmSession> completeAuthentication();
    /// Forgets the session and the pending token, and deletes the keychain items, legacy ones included.
    [[nodiscard]] Task<> signOut();

    [[nodiscard]] Task<> scrobble(std::string track, std::string artist, std::optional<std::string> album,
                                  Date timestamp);
    /// `duration` in seconds.
    [[nodiscard]] Task<> updateNowPlaying(std::string track, std::string artist,
                                          std::optional<std::string> album, std::optional<double> duration);
    [[nodiscard]] Task<> loveTrack(std::string track, std::string artist);
    [[nodiscard]] Task<> unloveTrack(std::string track, std::string artist);
    [[nodiscard]] Task<std::vector<LastFmArtist>> similarArtists(std::string artist, std::int64_t limit);
    [[nodiscard]] Task<std::vector<LastFmTrack>> similarTracks(std::string track, std::string artist,
                                                               std::int64_t limit);
    [[nodiscard]] Task<LastFmUserInfo> userInfo();
    [[nodiscard]] Task<std::int64_t> lovedTracksCount();
    [[nodiscard]] Task<std::vector<LastFmAlbum>> topAlbums(LastFmPeriod period, std::int64_t limit);
    [[nodiscard]] Task<std::vector<LastFmArtist>> topArtists(LastFmPeriod period, std::int64_t limit);
    [[nodiscard]] Task<std::vector<LastFmTrack>> topTracks(LastFmPeriod period, std::int64_t limit);
    /// With the track playing now, flagged.
    [[nodiscard]] Task<std::vector<LastFmRecentTrack>> recentTracks(std::int64_t limit);
    [[nodiscard]] Task<LastFmRecentTracksPage> recentTracksPage(Date from, Date to, std::int64_t page,
                                                                std::int64_t limit);
    [[nodiscard]] Task<LastFmTrackInfo> trackInfo(std::string track, std::string artist);
    [[nodiscard]] Task<LastFmArtistInfo> artistInfo(std::string artist);

    /// The call signature under this application's secret.
    [[nodiscard]] std::string sign(const LastFmSigning::Parameters& parameters) const;

    LastFmAPI(std::string apiKey, std::string apiSecret, std::shared_ptr<const HttpSession> session,
              Endpoints endpoints, Keychain& keychain);

private:
    using Parameters = LastFmSigning::Parameters;

    /// Completes, signs, sends and decodes one call; runs on the actor.
    template <class Response>
    Task<Response> request(Parameters parameters, bool isSigned, std::string httpMethod);
    /// The session, or `notAuthenticated`.
    [[nodiscard]] const LastFmSession& requireSession() const;
    /// A signed POST of a write for the held session, logged at debug level once accepted.
    template <class Response>
    Task<> write(std::string method, Parameters parameters, std::string_view logLine, std::string track,
                 std::string artist);

    void restore();
    void migrateLegacyItems();
    [[nodiscard]] std::optional<std::string> loadKeychainValue(std::string_view account,
                                                               std::string_view service);
    /// False, with a log line, when the item could not be stored.
    bool saveKeychainValue(const std::string& value, std::string_view account, std::string_view service);
    void deleteKeychainValue(std::string_view account, std::string_view service);

    const std::string apiKey_;
    const std::string apiSecret_;
    const std::shared_ptr<const HttpSession> session_;
    const Endpoints endpoints_;
    Keychain& keychain_;
    // On the actor only.
    std::optional<std::string> pendingToken_;
    std::optional<LastFmSession> signedIn_;
};

} // namespace lyrewave
