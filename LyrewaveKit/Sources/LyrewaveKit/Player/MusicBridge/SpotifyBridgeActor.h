#pragma once

#include "LyrewaveKit/Player/Model/Track.h"
#include "LyrewaveKit/Player/MusicBridge/BridgeRuns.h"
#include "LyrewaveKit/Player/MusicBridge/ScriptCache.h"
#include "Platform/Async/SerialActor.h"
#include "Platform/Http/HttpSession.h"
#include "Platform/Http/WebURL.h"
#include "Platform/Scripting/ScriptReply.h"

#include <memory>
#include <optional>
#include <string>

namespace lyrewave {

class PlayerScripts;

/// The channel to Spotify, built as Music's: precompiled scripts ("spotify_<name>.scpt") and run-time
/// source, each kept once loaded or compiled, one at a time on an executor of its own. Every operation
/// that would reach the player first checks that it runs, and otherwise answers neutrally without loading
/// anything. Artwork comes as a URL, which it downloads itself, off the executor. Never throws.
class SpotifyBridgeActor : public SerialActor<SpotifyBridgeActor> {
public:
    using NamedRun = BridgeRuns::Run;

    [[nodiscard]] static std::shared_ptr<SpotifyBridgeActor>
    make(std::shared_ptr<PlayerScripts> scripts = nullptr, const Bundle& bundle = Bundle::main(),
         std::shared_ptr<const HttpSession> http = nullptr);

    /// Whether Spotify's name has an owner; blocks for one bus call. Safe on any thread but the main one.
    [[nodiscard]] bool isRunning() const;

    /// The precompiled script of that name, loaded once and kept; none when it is missing or does not load
    /// (logged each time). It reaches no player.
    [[nodiscard]] Task<std::shared_ptr<const Script>> precompiledScript(std::string name);
    /// Runs a script that `precompiledScript` gave; a failure is logged as `operation` and answered with an
    /// empty reply.
    [[nodiscard]] Task<NamedRun> execute(std::shared_ptr<const Script> script, std::string operation);
    [[nodiscard]] Task<std::optional<ScriptReply>> run(std::string name);
    [[nodiscard]] Task<std::optional<ScriptReply>> runSource(std::string source);
    [[nodiscard]] Task<double> playerPosition();
    [[nodiscard]] Task<> setVolume(std::int64_t volume);
    [[nodiscard]] Task<std::optional<Track>> currentTrack();
    [[nodiscard]] Task<std::optional<std::string>> artworkReply();
    /// Artwork only when the artwork reply names exactly that track.
    [[nodiscard]] Task<std::optional<Bytes>> verifiedArtwork(std::string expectedTrackID);
    /// Artwork of whatever the artwork reply names.
    [[nodiscard]] Task<std::optional<Bytes>> currentTrackArtwork();
    /// One GET; the body that came, whatever the status, or none with "Failed to fetch artwork: %s" when
    /// the download fails or passes the size limit.
    [[nodiscard]] Task<std::optional<Bytes>> fetchArtwork(WebURL url);
    [[nodiscard]] Task<std::optional<WebURL>> spotifyURL();

    [[nodiscard]] Task<std::pair<std::size_t, std::size_t>> cacheSizes();

private:
    SpotifyBridgeActor(std::shared_ptr<PlayerScripts> scripts, const Bundle& bundle,
                       std::shared_ptr<const HttpSession> http);

    NamedRun runPrecompiled(const std::string& name);
    std::optional<ScriptReply> executeSource(const std::string& source);
    std::optional<std::string> readArtworkReply();

    std::shared_ptr<PlayerScripts> scripts_;
    std::shared_ptr<const HttpSession> http_;
    ScriptCache cache_;
};

} // namespace lyrewave
