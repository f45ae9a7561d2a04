#pragma once

#include "LyrewaveKit/Artwork/PlayerArtworkLookupResult.h"
#include "LyrewaveKit/Player/Model/RepeatMode.h"
#include "LyrewaveKit/Player/Model/Track.h"
#include "LyrewaveKit/Player/MusicBridge/BridgeRuns.h"
#include "LyrewaveKit/Player/MusicBridge/ScriptCache.h"
#include "Platform/Async/SerialActor.h"
#include "Platform/Scripting/ScriptReply.h"

#include <memory>
#include <optional>
#include <string>

namespace lyrewave {

/// The channel to the Music player: its precompiled scripts from the main bundle ("music_<name>.scpt")
/// and the source that the bridge and its client write at run time, each loaded or compiled once and kept.
/// Runs one script at a time on an executor of its own, where a script may block up to its bus time-out.
/// Never throws: every failure is logged and answered neutrally.
class MusicBridgeActor : public SerialActor<MusicBridgeActor> {
public:
    using NamedRun = BridgeRuns::Run;

    /// Over `table` (the Music player's verbs by default) and the scripts of `bundle`.
    [[nodiscard]] static std::shared_ptr<MusicBridgeActor>
    make(std::shared_ptr<const ScriptTable> table = nullptr, const Bundle& bundle = Bundle::main());

    /// The precompiled script of that name, loaded once and kept; none when it is missing or does not load
    /// (logged each time). It reaches no player.
    [[nodiscard]] Task<std::shared_ptr<const Script>> precompiledScript(std::string name);
    /// Runs a script that `precompiledScript` gave; a failure is logged as `operation` and answered with an
    /// empty reply.
    [[nodiscard]] Task<NamedRun> execute(std::shared_ptr<const Script> script, std::string operation);
    [[nodiscard]] Task<std::optional<ScriptReply>> run(std::string name);
    [[nodiscard]] Task<std::optional<std::string>> runString(std::string name);
    /// 0 after a failed run; none only when the script is missing.
    [[nodiscard]] Task<std::optional<std::int64_t>> runInt(std::string name);
    [[nodiscard]] Task<std::optional<ScriptReply>> runSource(std::string source);
    [[nodiscard]] Task<double> playerPosition();
    [[nodiscard]] Task<> setVolume(std::int64_t volume);
    [[nodiscard]] Task<std::optional<Track>> currentTrack();
    [[nodiscard]] Task<std::optional<Bytes>> currentTrackArtwork();
    [[nodiscard]] Task<PlayerArtworkLookupResult> libraryTrackArtwork(std::string persistentID);
    [[nodiscard]] Task<bool> isCurrentTrackLoved();
    [[nodiscard]] Task<std::optional<RepeatMode>> repeatMode();
    [[nodiscard]] Task<> setRating(std::int64_t rating);
    /// Whether the Music player's name has an owner; no script runs.
    [[nodiscard]] Task<bool> isRunning();

    /// The bytes of an artwork reply, or none (with the reason logged) for text or fewer than 100 bytes.
    [[nodiscard]] static std::optional<Bytes> artworkData(const ScriptReply& reply);

    /// For tests: how many scripts and sources the caches hold, read on the executor.
    [[nodiscard]] Task<std::pair<std::size_t, std::size_t>> cacheSizes();

private:
    MusicBridgeActor(std::shared_ptr<const ScriptTable> table, const Bundle& bundle);

    NamedRun runPrecompiled(const std::string& name);
    std::optional<ScriptReply> executeSource(const std::string& source);
    std::optional<Track> readCurrentTrack();
    bool readLoved();

    std::shared_ptr<const ScriptTable> table_;
    ScriptCache cache_;
};

} // namespace lyrewave
