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

} // namespace

std::shared_ptr<SpotifyBridgeActor> SpotifyBridgeActor::make(std::shared_ptr<PlayerScripts> scripts,
                                                             const Bundle& bundle,
                                                             std::shared_ptr<const HttpSession> http) {
    if (!scripts)
        scripts = std::make_shared<PlayerScripts>(PlayerType::spotify);
    if (!http)
        http = ArtworkSource::sharedSession();
    return std::shared_ptr<SpotifyBridgeActor>(
        new SpotifyBridgeActor(std::move(scripts), bundle, std::move(http)));
}

SpotifyBridgeActor::SpotifyBridgeActor(std::shared_ptr<PlayerScripts> scripts, const Bundle& bundle,
                                       std::shared_ptr<const HttpSession> http)
    : executor_(makeSerialExecutor("pl.brindlemoss.Lyrewave.SpotifyBridge")),
      scripts_(std::move(scripts)),
      http_(std::move(http)),
      cache_("spotify_", scripts_->table(), bundle, {bridgeLog, clientLog, true}) {}

template <class Body>
auto SpotifyBridgeActor::onActor(Body body) -> Task<std::invoke_result_t<Body&, SpotifyBridgeActor&>> {
    return runOn(executor_,
                 [self = shared_from_this(), body = std::move(body)]() mutable { return body(*self); });
}

bool SpotifyBridgeActor::isRunning() const {
    return scripts_->runningName().has_value();
}

SpotifyBridgeActor::NamedRun SpotifyBridgeActor::runPrecompiled(const std::string& name) {
    if (!isRunning())
        return {};
    return BridgeRuns::run(cache_.precompiled(name).get(), scripts_->table(), PlayerType::spotify, name,
                           clientLog);
}

std::optional<ScriptReply> SpotifyBridgeActor::executeSource(const std::string& source) {
    if (!isRunning())
        return std::nullopt;
    return BridgeRuns::run(cache_.compiled(source), scripts_->table(), PlayerType::spotify, "runtime script",
                           clientLog)
        .reply;
}

Task<std::shared_ptr<const Script>> SpotifyBridgeActor::precompiledScript(std::string name) {
    return onActor([name](SpotifyBridgeActor& self) { return self.cache_.precompiled(name); });
}

Task<SpotifyBridgeActor::NamedRun> SpotifyBridgeActor::execute(std::shared_ptr<const Script> script,
                                                               std::string operation) {
    return onActor([script, operation](SpotifyBridgeActor& self) {
        return BridgeRuns::run(script.get(), self.scripts_->table(), PlayerType::spotify, operation,
                               clientLog);
    });
}

Task<std::optional<ScriptReply>> SpotifyBridgeActor::run(std::string name) {
    return onActor([name](SpotifyBridgeActor& self) { return self.runPrecompiled(name).reply; });
}

Task<std::optional<ScriptReply>> SpotifyBridgeActor::runSource(std::string source) {
    return onActor([source](SpotifyBridgeActor& self) { return self.executeSource(source); });
}

Task<double> SpotifyBridgeActor::playerPosition() {
    return onActor([](SpotifyBridgeActor& self) -> double {
        const auto run = self.runPrecompiled("playerPosition");
        if (!run.found())
            return 0;
        return BridgeRuns::position(run.reply);
    });
}

Task<> SpotifyBridgeActor::setVolume(std::int64_t volume) {
    const std::string source = BridgeRuns::volumeSource("Spotify", volume);
    return onActor([source](SpotifyBridgeActor& self) { std::ignore = self.executeSource(source); });
}

Task<std::optional<Track>> SpotifyBridgeActor::currentTrack() {
    return onActor([](SpotifyBridgeActor& self) -> std::optional<Track> {
        bridgeLog.debug("Fetching current track...");
        const auto reply = self.runPrecompiled("currentTrack").reply;
        const auto text = BridgeRuns::currentTrackText(reply, bridgeLog);
        if (!text)
            return std::nullopt;
        auto track = SpotifyCurrentTrackPayload::parse(*text);
        if (!track) {
            bridgeLog.debug("currentTrack: Could not parse track from result");
            return std::nullopt;
        }
        bridgeLog.debug("currentTrack: Found %s by %s, isAd: %{bool}d", track->title, track->artist,
                        track->isAdvertisement);
        return track;
    });
}

std::optional<std::string> SpotifyBridgeActor::readArtworkReply() {
    const auto reply = runPrecompiled("artworkURL").reply;
    auto text = reply ? reply->stringValue() : std::nullopt;
    if (!text || text->empty())
        return std::nullopt;
    return text;
}

Task<std::optional<std::string>> SpotifyBridgeActor::artworkReply() {
    return onActor([](SpotifyBridgeActor& self) { return self.readArtworkReply(); });
}

Task<std::optional<Bytes>> SpotifyBridgeActor::verifiedArtwork(std::string expectedTrackID) {
    const auto self = shared_from_this();
    const auto reply = co_await self->artworkReply();
    const auto url = reply ? SpotifyArtworkPayload::artworkURL(*reply, expectedTrackID) : std::nullopt;
    if (!url) {
        bridgeLog.debug("No verified artwork URL for track %s", expectedTrackID);
        co_return std::nullopt;
    }
    co_return co_await self->fetchArtwork(*url);
}

Task<std::optional<Bytes>> SpotifyBridgeActor::currentTrackArtwork() {
    const auto self = shared_from_this();
    const auto reply = co_await self->artworkReply();
    const auto parts = reply ? MusicCurrentTrackPayload::fields(*reply) : std::vector<std::string>();
    const auto url = parts.size() >= 2 ? SpotifyArtworkPayload::artworkURLFromParts(parts) : std::nullopt;
    if (!url) {
        bridgeLog.debug("No artwork URL available");
        co_return std::nullopt;
    }
    co_return co_await self->fetchArtwork(*url);
}

Task<std::optional<Bytes>> SpotifyBridgeActor::fetchArtwork(WebURL url) {
    const auto self = shared_from_this();
    bridgeLog.debug("Fetching artwork from URL: %s", url.text());
    HttpRequest request(url);
    request.wholeTimeout = 30s;
    request.onHead = [](const HttpHead&) { return HttpBodyVerdict::upTo(ArtworkSource::sizeLimit); };
    HttpResponse response;
    try {
        response = co_await self->http_->send(std::move(request));
    } catch (const CancellationError&) {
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
    co_return std::move(response.body);
}

Task<std::optional<WebURL>> SpotifyBridgeActor::spotifyURL() {
    return onActor([](SpotifyBridgeActor& self) -> std::optional<WebURL> {
        const auto reply = self.runPrecompiled("spotifyURL").reply;
        const auto text = reply ? reply->stringValue() : std::nullopt;
        if (!text || text->empty())
            return std::nullopt;
        return WebURL::parse(*text);
    });
}

Task<std::pair<std::size_t, std::size_t>> SpotifyBridgeActor::cacheSizes() {
    return onActor([](SpotifyBridgeActor& self) {
        return std::pair(self.cache_.precompiledCount(), self.cache_.compiledCount());
    });
}

} // namespace lyrewave
