/*
 * Drives the Music player by running scripts on one serial executor and turning their replies into
 * plain values. Each public task first hops to that executor, and only then touches the script
 * cache or the player. The private helpers do not hop, so they must be called after it. Script
 * failures become empty replies, which each reader maps to its own neutral answer.
 */
#include "LyrewaveKit/Player/MusicBridge/MusicBridgeActor.h"

#include "LyrewaveKit/Family/KitBundle/KitLoggers.h"
#include "LyrewaveKit/Player/MusicBridge/AppleScriptErrorLog.h"
#include "LyrewaveKit/Player/MusicBridge/BridgeRuns.h"
#include "LyrewaveKit/Player/MusicBridge/MusicCurrentTrackPayload.h"
#include "LyrewaveKit/Player/MusicBridge/Scripts/PlayerScripts.h"
#include "Platform/Async/Clock.h"
#include "Platform/Async/Spawn.h"

#include <algorithm>

namespace lyrewave {

namespace {

// Timings and reply details go to `bridgeLog`, failed script runs to `clientLog`.
const Logger& bridgeLog = KitLoggers::musicBridge;
const Logger& clientLog = KitLoggers::appleMusicClient;

// Fractions are cut off, so 1.9 ms is logged as 1.
std::int64_t millisecondsSince(Instant start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(continuousClock().now() - start).count();
}

} // namespace

std::shared_ptr<MusicBridgeActor> MusicBridgeActor::make(std::shared_ptr<const ScriptTable> table,
                                                         const Bundle& bundle) {
    if (!table) {
        const auto scripts = std::make_shared<const PlayerScripts>(PlayerType::appleMusic);
        // This pointer points at the table but shares ownership of the whole `PlayerScripts`, so
        // the table's owner lives as long as the actor holds the table.
        table = std::shared_ptr<const ScriptTable>(scripts, &scripts->table());
    }
    // The constructor is private, so `std::make_shared` cannot reach it.
    return std::shared_ptr<MusicBridgeActor>(new MusicBridgeActor(std::move(table), bundle));
}

// `table_` must stay declared before `cache_`: the cache is built from `*table_`, and the
// parameter `table` is empty once it has been moved from.
MusicBridgeActor::MusicBridgeActor(std::shared_ptr<const ScriptTable> table, const Bundle& bundle)
    : SerialActor("pl.brindlemoss.Lyrewave.MusicBridge"),
      table_(std::move(table)),
      cache_("music_", *table_, bundle, {bridgeLog, clientLog, false}) {}

// Looks the script up in the cache and runs it at once. A null script gives the outcome `missing`.
// Call it on the executor only.
MusicBridgeActor::NamedRun MusicBridgeActor::runPrecompiled(const std::string& name) {
    return BridgeRuns::run(cache_.precompiled(name).get(), *table_, PlayerType::appleMusic, name, clientLog);
}

// Failure, a missing script and success without an answer all come back as an empty reply here, as
// the outcome is dropped.
std::optional<ScriptReply> MusicBridgeActor::executeSource(const std::string& source) {
    return BridgeRuns::run(cache_.compiled(source), *table_, PlayerType::appleMusic, "runtime script",
                           clientLog)
        .reply;
}

// The name is taken by value because the coroutine may resume after the caller's own string is
// gone. The other tasks take their strings the same way.
Task<std::shared_ptr<const Script>> MusicBridgeActor::precompiledScript(std::string name) {
    co_await hop();
    co_return cache_.precompiled(name);
}

Task<MusicBridgeActor::NamedRun> MusicBridgeActor::execute(std::shared_ptr<const Script> script,
                                                           std::string operation) {
    co_await hop();
    co_return BridgeRuns::run(script.get(), *table_, PlayerType::appleMusic, operation, clientLog);
}

Task<std::optional<ScriptReply>> MusicBridgeActor::run(std::string name) {
    co_await hop();
    co_return runPrecompiled(name).reply;
}

Task<std::optional<std::string>> MusicBridgeActor::runString(std::string name) {
    co_await hop();
    const auto reply = runPrecompiled(name).reply;
    co_return reply ? reply->stringValue() : std::nullopt;
}

Task<std::optional<std::int64_t>> MusicBridgeActor::runInt(std::string name) {
    co_await hop();
    const auto run = runPrecompiled(name);
    if (!run.found())
        co_return std::nullopt;
    // A script that succeeds without a reply reads as 0 too, not just a failed one.
    co_return run.reply ? run.reply->int32Value() : 0;
}

Task<std::optional<ScriptReply>> MusicBridgeActor::runSource(std::string source) {
    co_await hop();
    co_return executeSource(source);
}

Task<double> MusicBridgeActor::playerPosition() {
    co_await hop();
    const auto run = runPrecompiled("playerPosition");
    if (!run.found())
        co_return 0;
    // After a failed run the reply is empty, which reads as 0, the same answer as for a missing
    // script.
    co_return BridgeRuns::position(run.reply);
}

Task<> MusicBridgeActor::setVolume(std::int64_t volume) {
    // The number is part of the source text and sources are kept once compiled, so the clamp also
    // limits the volume sources to 101 different texts.
    const std::string source = BridgeRuns::volumeSource("Music", volume);
    co_await hop();
    std::ignore = executeSource(source);
}

Task<> MusicBridgeActor::setRating(std::int64_t rating) {
    const std::string source = "tell application \"Music\" to set rating of current track to " +
                               std::to_string(std::clamp<std::int64_t>(rating, 0, 100));
    co_await hop();
    std::ignore = executeSource(source);
}

bool MusicBridgeActor::readLoved() {
    const auto run = runPrecompiled("isCurrentTrackLoved");
    // Only a reply of 1 counts as loved. A missing script, a failed run and an empty reply all
    // read as not loved.
    const bool isLoved = run.reply && run.reply->int32Value() == 1;
    bridgeLog.debug("isCurrentTrackLoved: %{bool}d", isLoved);
    return isLoved;
}

// Runs up to two scripts in a row, one for the track's fields and one for the loved flag, and
// joins them into a track. Both happen within one turn on the executor.
std::optional<Track> MusicBridgeActor::readCurrentTrack() {
    bridgeLog.debug("Fetching current track...");
    const Instant start = continuousClock().now();
    // Every return goes through this, so the time is logged whether or not a track was found.
    const auto answer = [&](std::optional<Track> track) {
        bridgeLog.notice("⏱ BRIDGE currentTrack took %{public}ld ms", millisecondsSince(start));
        return track;
    };
    const auto reply = runPrecompiled("currentTrack").reply;
    const auto text = BridgeRuns::currentTrackText(reply, bridgeLog);
    if (!text)
        return answer(std::nullopt);
    // A field error is only logged; the track is still parsed from the fields that did arrive.
    if (const auto failed = MusicCurrentTrackPayload::fetchErrorText(*text))
        bridgeLog.error("currentTrack: Failed to fetch fields: %s", *failed);
    // Asked only once there is text to parse, which spares a script run when no track is there.
    const bool isLoved = readLoved();
    auto track = MusicCurrentTrackPayload::parse(*text, isLoved, Calendar::current());
    if (track)
        bridgeLog.debug("currentTrack: Found %s by %s, loved: %{bool}d", track->title, track->artist,
                        isLoved);
    else
        bridgeLog.debug("currentTrack: Invalid parts count or empty title/artist");
    return answer(std::move(track));
}

Task<std::optional<Track>> MusicBridgeActor::currentTrack() {
    co_await hop();
    co_return readCurrentTrack();
}

std::optional<Bytes> MusicBridgeActor::artworkData(const ScriptReply& reply) {
    // Text in place of data is the script's way of reporting something, so it is logged and never
    // taken for an image.
    if (const auto text = reply.stringValue()) {
        bridgeLog.debug("AppleScript returned string: %s", *text);
        return std::nullopt;
    }
    Bytes bytes = reply.data();
    std::string first;
    for (const std::string& hex :
         hexByteStrings(ByteView(bytes).first(std::min<std::size_t>(16, bytes.size())))) {
        if (!first.empty())
            first += ' ';
        first += hex;
    }
    bridgeLog.debug("Raw data size: %ld, first bytes: %s", bytes.size(), first);
    // Exactly 100 bytes pass. The contents are not checked, only the size.
    if (bytes.size() < 100) {
        bridgeLog.debug("Data too small to be valid image (%ld bytes), descriptor type: %u", bytes.size(),
                        reply.descriptorType());
        return std::nullopt;
    }
    return bytes;
}

Task<std::optional<Bytes>> MusicBridgeActor::currentTrackArtwork() {
    co_await hop();
    const Instant start = continuousClock().now();
    std::optional<Bytes> answer;
    if (const auto reply = runPrecompiled("currentTrackArtwork").reply)
        answer = artworkData(*reply);
    else
        bridgeLog.debug("AppleScript returned nil for artwork");
    bridgeLog.notice("⏱ BRIDGE currentTrackArtwork took %{public}ld ms", millisecondsSince(start));
    co_return answer;
}

Task<PlayerArtworkLookupResult> MusicBridgeActor::libraryTrackArtwork(std::string persistentID) {
    co_await hop();
    // The script is fetched directly because a handler is called with an argument, which
    // `runPrecompiled` cannot do. That is also why errors are caught here.
    const std::shared_ptr<const Script> script = cache_.precompiled("libraryTrackArtwork");
    if (!script)
        co_return PlayerArtworkLookupResult::failed();
    const Instant start = continuousClock().now();
    const auto answer = [&](PlayerArtworkLookupResult result) {
        bridgeLog.notice("⏱ BRIDGE libraryTrackArtwork took %{public}ld ms", millisecondsSince(start));
        return result;
    };
    std::optional<ScriptReply> reply;
    try {
        // The ID travels as an argument and not within the source, so one loaded script serves
        // every track.
        reply = script->callHandler(*table_, "librarytrackartwork", {persistentID});
    } catch (const ScriptError& error) {
        appleScriptErrorLog(error, PlayerType::appleMusic, "libraryTrackArtwork", clientLog);
        co_return answer(PlayerArtworkLookupResult::failed());
    }
    if (!reply)
        co_return answer(PlayerArtworkLookupResult::failed());
    if (const auto text = reply->stringValue())
        co_return answer(*text == "NOT_IN_LIBRARY" || *text == "NO_ARTWORKS"
                             ? PlayerArtworkLookupResult::absent()
                             : PlayerArtworkLookupResult::failed());
    auto bytes = artworkData(*reply);
    // Data that `artworkData` turns down counts as failed, not as absent.
    co_return answer(bytes ? PlayerArtworkLookupResult::found(std::move(*bytes))
                           : PlayerArtworkLookupResult::failed());
}

Task<bool> MusicBridgeActor::isCurrentTrackLoved() {
    co_await hop();
    co_return readLoved();
}

Task<std::optional<RepeatMode>> MusicBridgeActor::repeatMode() {
    co_await hop();
    const auto run = runPrecompiled("repeatMode");
    if (!run.found())
        co_return std::nullopt;
    const std::int32_t raw = run.reply ? run.reply->int32Value() : 0;
    // The test must come before the cast, which would accept any number. A failed run or an empty
    // reply gives 0 and so ends here as none, while 2 passes as the repeat mode with raw value 2.
    if (raw < 1 || raw > 3)
        co_return std::nullopt;
    co_return static_cast<RepeatMode>(raw);
}

Task<bool> MusicBridgeActor::isRunning() {
    co_await hop();
    co_return runningPlayerName(PlayerType::appleMusic).has_value();
}

Task<std::pair<std::size_t, std::size_t>> MusicBridgeActor::cacheSizes() {
    // The counts are read after the hop because the caches belong to the executor and have no lock
    // here.
    co_await hop();
    co_return std::pair(cache_.precompiledCount(), cache_.compiledCount());
}

} // namespace lyrewave
