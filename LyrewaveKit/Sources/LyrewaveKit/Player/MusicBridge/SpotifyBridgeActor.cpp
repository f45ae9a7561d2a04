/*
 * Gives asynchronous access to Spotify by running scripts, precompiled ones by name or others from
 * source text, and turning their replies into tracks, positions and URLs. The coroutines that use
 * the script cache first hop to the serial actor, so cache and runs are not used by two of them at
 * once; the plain private helpers rely on their caller having hopped. Runs by name or source first
 * check that the player is running and give an empty result if not. Artwork takes two stages: the
 * reply is read on the actor, then the picture is downloaded outside it.
 */
#include "LyrewaveKit/Player/MusicBridge/SpotifyBridgeActor.h"

#include "LyrewaveKit/Artwork/SpotifyArtworkPayload.h"
#include "LyrewaveKit/Family/KitBundle/KitLoggers.h"
#include "LyrewaveKit/Player/MusicBridge/BridgeRuns.h"
#include "LyrewaveKit/Player/MusicBridge/MusicCurrentTrackPayload.h"
#include "LyrewaveKit/Player/MusicBridge/Scripts/ArtworkSource.h"
#include "LyrewaveKit/Player/MusicBridge/Scripts/PlayerScripts.h"
#include "LyrewaveKit/Player/MusicBridge/SpotifyCurrentTrackPayload.h"
#include "Platform/Async/Spawn.h"

namespace lyrewave {

namespace {

const Logger& bridgeLog = KitLoggers::spotifyBridge;
const Logger& clientLog = KitLoggers::spotifyClient;

// Session and URL are taken by value, so the coroutine keeps them alive over its waits. Failures
// are logged and give none; cancellation alone is passed on.
Task<std::optional<Bytes>> download(std::shared_ptr<const HttpSession> http, WebURL url) {
    bridgeLog.debug("Fetching artwork from URL: %s", url.text());
    HttpRequest request(url);
    request.wholeTimeout = 30s;
    // Caps the body while it arrives. One that goes over the limit does not end as `complete` and
    // is dropped below instead of being returned cut short.
    request.onHead = [](const HttpHead&) { return HttpBodyVerdict::upTo(ArtworkSource::sizeLimit); };
    HttpResponse response;
    try {
        response = co_await http->send(std::move(request));
    } catch (const CancellationError&) {
        // Passed on ahead of the general handler, so a cancelled fetch ends as cancelled and is
        // not reported as missing artwork.
        throw;
    } catch (const std::exception& error) {
        bridgeLog.error("Failed to fetch artwork: %s", std::string(error.what()));
        co_return std::nullopt;
    }
    // The status is not looked at: whatever body came is the artwork, an error page's too.
    if (response.end != HttpEnd::complete) {
        bridgeLog.error("Failed to fetch artwork: %s", std::string("the artwork is too large"));
        co_return std::nullopt;
    }
    bridgeLog.debug("Artwork fetched successfully, size: %ld bytes", response.body.size());
    // The explicit move is needed because a member of a local is not moved on return by itself;
    // without it the picture would be copied.
    co_return std::move(response.body);
}

} // namespace

std::shared_ptr<SpotifyBridgeActor> SpotifyBridgeActor::make(std::shared_ptr<PlayerScripts> scripts,
                                                             const Bundle& bundle,
                                                             std::shared_ptr<const HttpSession> http) {
    // Null arguments get their defaults here, before construction, because the constructor uses
    // `scripts_` without a check.
    if (!scripts)
        scripts = std::make_shared<PlayerScripts>(PlayerType::spotify);
    if (!http)
        http = ArtworkSource::sharedSession();
    return std::shared_ptr<SpotifyBridgeActor>(
        new SpotifyBridgeActor(std::move(scripts), bundle, std::move(http)));
}

// The cache is built from the member `scripts_`, as the parameter has been moved from by then.
// `scripts_` must therefore stay declared ahead of `cache_` in the class.
SpotifyBridgeActor::SpotifyBridgeActor(std::shared_ptr<PlayerScripts> scripts, const Bundle& bundle,
                                       std::shared_ptr<const HttpSession> http)
    : SerialActor("pl.brindlemoss.Lyrewave.SpotifyBridge"),
      scripts_(std::move(scripts)),
      http_(std::move(http)),
      cache_("spotify_", scripts_->table(), bundle, {bridgeLog, clientLog, true}) {}

// Looks the player up anew, which may block for a bus call, so the answer holds for this moment
// only.
bool SpotifyBridgeActor::isRunning() const {
    return scripts_->runningName().has_value();
}

// Must be called on the actor. The running check comes first, so a player that is not there costs
// no script load. The pointer from the cache lives until the run returns, which keeps the raw
// pointer good.
SpotifyBridgeActor::NamedRun SpotifyBridgeActor::runPrecompiled(const std::string& name) {
    if (!isRunning())
        return {};
    return BridgeRuns::run(cache_.precompiled(name).get(), scripts_->table(), PlayerType::spotify, name,
                           clientLog);
}

// The same check as for named scripts, for text that is compiled at run time; just the reply is
// kept from the run.
std::optional<ScriptReply> SpotifyBridgeActor::executeSource(const std::string& source) {
    if (!isRunning())
        return std::nullopt;
    return BridgeRuns::run(cache_.compiled(source), scripts_->table(), PlayerType::spotify, "runtime script",
                           clientLog)
        .reply;
}

Task<std::shared_ptr<const Script>> SpotifyBridgeActor::precompiledScript(std::string name) {
    co_await hop();
    co_return cache_.precompiled(name);
}

// Runs a script that the caller already holds, without the running check of `runPrecompiled`. The
// shared pointer, taken by value, keeps the script alive across the hop.
Task<SpotifyBridgeActor::NamedRun> SpotifyBridgeActor::execute(std::shared_ptr<const Script> script,
                                                               std::string operation) {
    co_await hop();
    co_return BridgeRuns::run(script.get(), scripts_->table(), PlayerType::spotify, operation, clientLog);
}

Task<std::optional<ScriptReply>> SpotifyBridgeActor::run(std::string name) {
    co_await hop();
    co_return runPrecompiled(name).reply;
}

Task<std::optional<ScriptReply>> SpotifyBridgeActor::runSource(std::string source) {
    co_await hop();
    co_return executeSource(source);
}

Task<double> SpotifyBridgeActor::playerPosition() {
    co_await hop();
    const auto run = runPrecompiled("playerPosition");
    // A run that found nothing gives 0, which a caller cannot tell from the start of a track.
    if (!run.found())
        co_return 0;
    co_return BridgeRuns::position(run.reply);
}

Task<> SpotifyBridgeActor::setVolume(std::int64_t volume) {
    // The volume is part of the script's text, so this runs as source and not under a precompiled
    // name. It is built before the hop, as it needs nothing of the actor.
    const std::string source = BridgeRuns::volumeSource("Spotify", volume);
    co_await hop();
    // The reply is dropped, so the caller does not learn whether the volume was set.
    std::ignore = executeSource(source);
}

Task<std::optional<Track>> SpotifyBridgeActor::currentTrack() {
    co_await hop();
    bridgeLog.debug("Fetching current track...");
    const auto reply = runPrecompiled("currentTrack").reply;
    const auto text = BridgeRuns::currentTrackText(reply, bridgeLog);
    // None has two causes, a run without usable text and a text that does not parse; the log tells
    // them apart.
    if (!text)
        co_return std::nullopt;
    auto track = SpotifyCurrentTrackPayload::parse(*text);
    if (!track) {
        bridgeLog.debug("currentTrack: Could not parse track from result");
        co_return std::nullopt;
    }
    bridgeLog.debug("currentTrack: Found %s by %s, isAd: %{bool}d", track->title, track->artist,
                    track->isAdvertisement);
    co_return track;
}

std::optional<std::string> SpotifyBridgeActor::readArtworkReply() {
    const auto reply = runPrecompiled("artworkURL").reply;
    auto text = reply ? reply->stringValue() : std::nullopt;
    // An empty text counts as no reply, so callers need to test for none alone.
    if (!text || text->empty())
        return std::nullopt;
    return text;
}

// Kept apart from the download so that the actor is busy for the script alone, and a slow network
// does not hold up other runs.
Task<std::optional<std::string>> SpotifyBridgeActor::artworkReply() {
    co_await hop();
    co_return readArtworkReply();
}

// Off the actor: the session, not the bridge, is what the download needs across its wait.
Task<std::optional<Bytes>> SpotifyBridgeActor::verifiedArtwork(std::string expectedTrackID) {
    // Copied before the first wait; from there on the coroutine uses its own locals and parameters
    // and no longer touches the actor's members.
    const std::shared_ptr<const HttpSession> http = http_;
    const auto reply = co_await artworkReply();
    // The reply is judged against the expected id, since the player may have moved on to another
    // track in the meantime.
    const auto url = reply ? SpotifyArtworkPayload::artworkURL(*reply, expectedTrackID) : std::nullopt;
    if (!url) {
        bridgeLog.debug("No verified artwork URL for track %s", expectedTrackID);
        co_return std::nullopt;
    }
    co_return co_await download(http, *url);
}

Task<std::optional<Bytes>> SpotifyBridgeActor::currentTrackArtwork() {
    const std::shared_ptr<const HttpSession> http = http_;
    const auto reply = co_await artworkReply();
    const auto parts = reply ? MusicCurrentTrackPayload::fields(*reply) : std::vector<std::string>();
    // With no id to compare, this takes the picture of whatever plays now. The reply must split
    // into at least two fields before a URL is looked for.
    const auto url = parts.size() >= 2 ? SpotifyArtworkPayload::artworkURLFromParts(parts) : std::nullopt;
    if (!url) {
        bridgeLog.debug("No artwork URL available");
        co_return std::nullopt;
    }
    co_return co_await download(http, *url);
}

// No coroutine itself: the session is copied into the download's task at the call, and the actor
// is not entered.
Task<std::optional<Bytes>> SpotifyBridgeActor::fetchArtwork(WebURL url) {
    return download(http_, std::move(url));
}

Task<std::optional<WebURL>> SpotifyBridgeActor::spotifyURL() {
    co_await hop();
    const auto reply = runPrecompiled("spotifyURL").reply;
    const auto text = reply ? reply->stringValue() : std::nullopt;
    if (!text || text->empty())
        co_return std::nullopt;
    co_return WebURL::parse(*text);
}

// Hops as well, so the counts are not read while a run is changing the cache. The precompiled
// count comes first.
Task<std::pair<std::size_t, std::size_t>> SpotifyBridgeActor::cacheSizes() {
    co_await hop();
    co_return std::pair(cache_.precompiledCount(), cache_.compiledCount());
}

} // namespace lyrewave
