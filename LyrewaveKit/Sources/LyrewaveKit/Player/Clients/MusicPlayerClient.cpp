/*
 * Builds the client that callers use without knowing which player is current. Most playback
 * operations ask `PlayerSelector` for the current player, then forward to the Music or the Spotify
 * client, or answer neutrally when there is none. Operations on the selection itself go straight
 * to the selector on the main executor, and the change streams come from the notification hub or a
 * relay of the selector's own stream. The closures of one live value share a single pair of
 * clients.
 */
#include "LyrewaveKit/Player/Clients/MusicPlayerClient.h"

#include "LyrewaveKit/Family/KitBundle/KitLoggers.h"
#include "LyrewaveKit/Player/Clients/AppleMusicClient.h"
#include "LyrewaveKit/Player/Clients/ClientTasks.h"
#include "LyrewaveKit/Player/Clients/MusicPlayerError.h"
#include "LyrewaveKit/Player/Clients/SpotifyClient.h"
#include "LyrewaveKit/Player/Notifications/PlayerNotificationHub.h"
#include "LyrewaveKit/Player/Selector/PlayerSelector.h"
#include "Platform/Async/Spawn.h"
#include "Platform/Workspace/Workspace.h"

#include <algorithm>
#include <memory>

namespace lyrewave {

namespace {

using namespace ClientTasks;

/// The two clients that every player operation of the live value shares.
struct Players {
    // Called without a bridge, so this client makes its own, once per `Players`.
    AppleMusicClient music = AppleMusicClient::live();
    SpotifyClient spotify = SpotifyClient::live();
};
using PlayersPtr = std::shared_ptr<const Players>;

// Runs `body` on the main executor and gives its result as a task. The code here touches
// `PlayerSelector::shared()` only on that executor, through this function or in `selectionRelay`;
// a new operation has to keep to that.
template <class Body>
auto onMain(Body body) {
    return runOn(mainExecutor(), std::move(body));
}

Task<std::optional<PlayerType>> currentPlayer() {
    co_return co_await onMain([] { return PlayerSelector::shared().currentPlayer(); });
}

/// Reads the selection once, then calls the chosen player's client: a call that starts while Music is
/// current goes to Music even if the selection changes meanwhile.
template <class T, class Music, class Spotify>
Task<T> dispatch(PlayersPtr players, T none, Music onMusic, Spotify onSpotify) {
    const auto player = co_await currentPlayer();
    // Without a current player neither client is called and the caller's `none` is the answer, for
    // example 0.0 for a position.
    if (!player)
        co_return none;
    // Anything but Music goes to Spotify, so a third player type would need a branch here.
    // `players` is held by value, which keeps the client alive while its task is awaited.
    if (*player == PlayerType::appleMusic)
        co_return co_await onMusic(players->music);
    co_return co_await onSpotify(players->spotify);
}

// The counterpart of `dispatch` for operations without an answer: with no current player the
// command ends quietly, and the caller is not told.
template <class Music, class Spotify>
Task<> dispatchCommand(PlayersPtr players, Music onMusic, Spotify onSpotify) {
    const auto player = co_await currentPlayer();
    if (!player)
        co_return;
    if (*player == PlayerType::appleMusic)
        co_await onMusic(players->music);
    else
        co_await onSpotify(players->spotify);
}

// Has to run on the main executor, which `activation` sees to. The target is a plain value and not
// an optional, so there is one to try even when no player is current.
void activate() {
    const PlayerType target = PlayerSelector::shared().activationTarget();
    // A player without a desktop entry is not opened. The result of opening is dropped too, so a
    // caller learns of neither case.
    if (const auto entry = PlayerSelector::desktopEntry(target))
        std::ignore = Workspace::openApplication(*entry);
}

Task<> activation() {
    co_await onMain([] { activate(); });
}

// Chooses the player to begin with from the states of both: playing ranks above paused, and Music
// above Spotify when they are equal. With Music paused and Spotify playing it takes Spotify; with
// both paused it takes Music, reported as not playing.
Task<> initializeActive(PlayersPtr players) {
    // Reports the player through the selector's notification handler instead of setting a
    // preference or an override. The handler's answer is dropped.
    const auto adopt = [](PlayerType player, bool isPlaying) {
        return onMain([player, isPlaying] {
            std::ignore = PlayerSelector::shared().handlePlayerNotification(player, isPlaying);
        });
    };
    // Music is asked first, and if it is playing the search ends without a query to Spotify.
    const PlayerState music = co_await players->music.playerState();
    if (music == PlayerState::playing) {
        co_await adopt(PlayerType::appleMusic, true);
        co_return;
    }
    const PlayerState spotify = co_await players->spotify.playerState();
    // The order of the tests is the ranking. If Music's pause were tested first, a paused Music
    // would win over a playing Spotify.
    if (spotify == PlayerState::playing)
        co_await adopt(PlayerType::spotify, true);
    else if (music == PlayerState::paused)
        co_await adopt(PlayerType::appleMusic, false);
    else if (spotify == PlayerState::paused)
        co_await adopt(PlayerType::spotify, false);
    else
        KitLoggers::musicPlayerClient.debug("No player is currently playing or paused");
}

// Unlike the dispatched operations, this one throws when it cannot act: `noPlayer` without a
// current player and `notSupported` for Spotify. An error from Music's own `addToLibrary` passes
// through to the caller.
Task<> addToMusicLibrary(PlayersPtr players) {
    const auto player = co_await currentPlayer();
    if (!player)
        throw MusicPlayerError(MusicPlayerError::Case::noPlayer);
    if (*player == PlayerType::spotify)
        throw MusicPlayerError(MusicPlayerError::Case::notSupported);
    co_await players->music.addToLibrary();
}

Task<> revealTrack(PlayersPtr players) {
    const auto player = co_await currentPlayer();
    // An empty optional equals neither player, so without a current one both branches are skipped
    // and the function goes on to the activation.
    if (player == PlayerType::appleMusic)
        co_await players->music.revealCurrentTrack();
    else if (player == PlayerType::spotify)
        co_await players->spotify.revealCurrentTrack();
    // Runs whether or not there was a track to reveal. It asks the selector for its target anew,
    // so the application opened need not be the `player` read above.
    co_await activation();
}

// Fits Spotify's optional bytes to the result type that Music's lookup has: bytes become `found`,
// nothing becomes `failed`. The client is taken by value, so the coroutine owns its copy while it
// waits.
Task<PlayerArtworkLookupResult> spotifyLookup(SpotifyClient spotify, std::string trackID) {
    auto data = co_await spotify.verifiedArtwork(std::move(trackID));
    co_return data ? PlayerArtworkLookupResult::found(std::move(*data)) : PlayerArtworkLookupResult::failed();
}

// Wraps an answer so that it can stand beside an empty one. Music's false becomes an optional that
// holds false, which differs from the empty optional given for Spotify or for no player.
template <class T>
Task<std::optional<T>> present(Task<T> task) {
    co_return std::optional<T>(co_await std::move(task));
}

// Spotify's repeat is a yes or no: true becomes `all` and false becomes `off`, and no other mode
// can come out. The answer is never empty, so off stays distinct from having no player.
Task<std::optional<RepeatMode>> repeatOf(Task<bool> task) {
    co_return (co_await std::move(task)) ? RepeatMode::all : RepeatMode::off;
}

// Gives each caller a stream of its own, fed by a task on the main executor. That lets the caller
// ask for it from elsewhere while the selector is still used on the main executor.
AsyncStream<std::optional<PlayerType>> selectionRelay() {
    return AsyncStream<std::optional<PlayerType>>(
        [](const AsyncStream<std::optional<PlayerType>>::Source& source) {
            // Shared with the termination handler, so that the task's handle outlives this builder
            // function. A plain local `ScopedTask` would be destroyed as soon as the builder
            // returned.
            auto relay = std::make_shared<ScopedTask>();
            *relay = spawn(mainExecutor(), [source]() -> Task<> {
                // The subscription is made inside the task, so it begins when the task first runs
                // and not when the stream is handed out.
                auto selections = PlayerSelector::shared().selectionChanges();
                // Two optionals are nested here. The outer one is empty when the selector's stream
                // ends; the inner one is empty when no player is selected. The loop tests the
                // outer one only, so a change to no player is passed on and does not stop the
                // relay.
                while (const auto selection = co_await selections.next())
                    std::ignore = source.yield(*selection);
                // Passes the end of the selector's stream on, so that a consumer's loop ends as
                // well.
                source.finish();
            });
            // Lets go of the relay task once the stream terminates, so it does not stay waiting
            // for selections that nobody reads.
            source.onTermination([relay] { relay->reset(); });
        });
}

} // namespace

MusicPlayerClient MusicPlayerClient::live() {
    // Made once for each live value and copied as a pointer into the closures, so the clients last
    // as long as one of those closures does.
    const PlayersPtr p = std::make_shared<const Players>();
    // Turns a plain function into an operation without arguments: each call copies `body` and runs
    // it afresh on the main executor. Operations that take an argument write out their own lambda
    // to capture it.
    const auto onMainValue = [](auto body) { return [body] { return onMain(body); }; };
    return {
        .currentPlayerType = onMainValue([] { return PlayerSelector::shared().currentPlayer(); }),
        .linkTargetPlayerType = onMainValue([] { return PlayerSelector::shared().linkTargetPlayer(); }),
        .runningPlayers = onMainValue([] { return PlayerRunningState::shared().runningPlayers(); }),
        .preferredPlayer =
            onMainValue([] { return PlayerSelector::shared().preferenceMode().preferredPlayer(); }),
        .setPreferredPlayer =
            [](std::optional<PlayerType> player) {
                // `player` is captured by value because the body may run after this call has
                // returned.
                return onMain([player] {
                    // An empty optional is a choice in its own right: it puts the selector back
                    // into automatic mode.
                    PlayerSelector::shared().setPreferenceMode(
                        player ? PlayerSelectorPreferenceMode::preferred(*player)
                               : PlayerSelectorPreferenceMode::automatic());
                });
            },
        .setSessionOverride =
            [](std::optional<PlayerType> player) {
                return onMain([player] { PlayerSelector::shared().setSessionOverride(player); });
            },
        .initializeActivePlayer = [p] { return initializeActive(p); },
        .capabilities = onMainValue([] {
            // Tests for Spotify alone, so having no current player gives Music's capabilities, the
            // same answer as the placeholder's.
            return PlayerSelector::shared().currentPlayer() == PlayerType::spotify
                       ? PlayerCapabilities::spotify
                       : PlayerCapabilities::appleMusic;
        }),
        .trackChanges = [] { return PlayerNotificationHub::shared()->trackChanges(); },
        .playerStateChanges = [] { return PlayerNotificationHub::shared()->playerStateChanges(); },
        .playerSelectionChanges = [] { return selectionRelay(); },
        .playerState =
            [p] {
                // The pattern of the operations below: the shared clients, the answer without a
                // player, the call for Music and the call for Spotify.
                return dispatch(
                    p, PlayerState::unknown, [](const AppleMusicClient& c) { return c.playerState(); },
                    [](const SpotifyClient& c) { return c.playerState(); });
            },
        .isRunning =
            [p] {
                return dispatch(
                    p, false, [](const AppleMusicClient& c) { return c.isRunning(); },
                    [](const SpotifyClient& c) { return c.isRunning(); });
            },
        .playPause =
            [p] {
                return dispatchCommand(
                    p, [](const AppleMusicClient& c) { return c.playPause(); },
                    [](const SpotifyClient& c) { return c.playPause(); });
            },
        .nextTrack =
            [p] {
                return dispatchCommand(
                    p, [](const AppleMusicClient& c) { return c.nextTrack(); },
                    [](const SpotifyClient& c) { return c.nextTrack(); });
            },
        .previousTrack =
            [p] {
                return dispatchCommand(
                    p, [](const AppleMusicClient& c) { return c.previousTrack(); },
                    [](const SpotifyClient& c) { return c.previousTrack(); });
            },
        .playerPosition =
            [p] {
                return dispatch(
                    p, 0.0, [](const AppleMusicClient& c) { return c.playerPosition(); },
                    [](const SpotifyClient& c) { return c.playerPosition(); });
            },
        .setPlayerPosition =
            [p](double seconds) {
                // The number goes on as it is. Music's client itself ignores one that is not
                // finite and turns a negative one into 0.
                return dispatchCommand(
                    p, [seconds](const AppleMusicClient& c) { return c.setPlayerPosition(seconds); },
                    [seconds](const SpotifyClient& c) { return c.setPlayerPosition(seconds); });
            },
        .volume =
            [p] {
                // 50 is the answer without a current player. It differs from a current Music whose
                // volume script is missing, which answers 0.
                return dispatch(
                    p, std::int64_t{50}, [](const AppleMusicClient& c) { return c.volume(); },
                    [](const SpotifyClient& c) { return c.volume(); });
            },
        .setVolume =
            [p](std::int64_t volume) {
                // Limited before the dispatch, so both players get the same range: 130 becomes 100
                // and -5 becomes 0.
                const std::int64_t clamped = std::clamp<std::int64_t>(volume, 0, 100);
                return dispatchCommand(
                    p, [clamped](const AppleMusicClient& c) { return c.setVolume(clamped); },
                    [clamped](const SpotifyClient& c) { return c.setVolume(clamped); });
            },
        .currentTrack =
            [p] {
                return dispatch(
                    p, std::optional<Track>(), [](const AppleMusicClient& c) { return c.currentTrack(); },
                    [](const SpotifyClient& c) { return c.currentTrack(); });
            },
        .currentTrackArtwork =
            [p] {
                return dispatch(
                    p, std::optional<Bytes>(),
                    [](const AppleMusicClient& c) { return c.currentTrackArtwork(); },
                    [](const SpotifyClient& c) { return c.currentTrackArtwork(); });
            },
        .verifiedTrackArtwork =
            [p](std::string id) {
                // The player current at the time of the call decides how `id` is read: Music takes
                // it as a persistent ID of its library, Spotify as a track ID. An ID kept from
                // before a change of player therefore goes to the wrong client.
                return dispatch(
                    p, std::optional<Bytes>(),
                    [id](const AppleMusicClient& c) { return c.libraryTrackArtwork(id); },
                    [id](const SpotifyClient& c) { return c.verifiedArtwork(id); });
            },
        .verifiedTrackArtworkLookup =
            [p](std::string id) {
                // No current player answers `failed`, just as a Spotify fetch without bytes does,
                // so the result alone does not tell the two apart.
                return dispatch(
                    p, PlayerArtworkLookupResult::failed(),
                    [id](const AppleMusicClient& c) { return c.libraryTrackArtworkLookup(id); },
                    [id](const SpotifyClient& c) { return spotifyLookup(c, id); });
            },
        .currentTrackLoved =
            [p] {
                // Has three outcomes: empty without a player or with Spotify, otherwise a present
                // true or false. Spotify's lambda returns a finished task because `dispatch`
                // awaits whichever one it calls.
                return dispatch(
                    p, std::optional<bool>(),
                    [](const AppleMusicClient& c) { return present(c.currentTrackLoved()); },
                    [](const SpotifyClient&) { return ready(std::optional<bool>()); });
            },
        .toggleLove =
            [p] {
                // An empty answer means that no toggle was attempted. A present one comes from
                // Music's client, where false also covers a missing script.
                return dispatch(
                    p, std::optional<bool>(),
                    [](const AppleMusicClient& c) { return present(c.toggleLove()); },
                    [](const SpotifyClient&) { return ready(std::optional<bool>()); });
            },
        .toggleDislike =
            [p] {
                return dispatch(
                    p, std::optional<bool>(),
                    [](const AppleMusicClient& c) { return present(c.toggleDislike()); },
                    [](const SpotifyClient&) { return ready(std::optional<bool>()); });
            },
        .loveTrack =
            [p] {
                // With Spotify current the command finishes at once and its client is not used.
                return dispatchCommand(
                    p, [](const AppleMusicClient& c) { return c.loveTrack(); },
                    [](const SpotifyClient&) { return done(); });
            },
        .currentTrackRating =
            [p] {
                // Music's answer is an optional already, so it is passed on without `present`,
                // which would nest it. Empty thus means no player, Spotify, or a missing rating
                // script in Music.
                return dispatch(
                    p, std::optional<std::int64_t>(),
                    [](const AppleMusicClient& c) { return c.currentTrackRating(); },
                    [](const SpotifyClient&) { return ready(std::optional<std::int64_t>()); });
            },
        .setRating =
            [p](std::int64_t rating) {
                // Keeps the rating within 0 to 100 before it reaches Music, so 120 goes as 100.
                const std::int64_t clamped = std::clamp<std::int64_t>(rating, 0, 100);
                return dispatchCommand(
                    p, [clamped](const AppleMusicClient& c) { return c.setRating(clamped); },
                    [](const SpotifyClient&) { return done(); });
            },
        .isShuffleEnabled =
            [p] {
                // False stands for having no current player as well as for shuffle being off.
                return dispatch(
                    p, false, [](const AppleMusicClient& c) { return c.isShuffleEnabled(); },
                    [](const SpotifyClient& c) { return c.isShuffleEnabled(); });
            },
        .toggleShuffle =
            [p] {
                return dispatch(
                    p, false, [](const AppleMusicClient& c) { return c.toggleShuffle(); },
                    [](const SpotifyClient& c) { return c.toggleShuffle(); });
            },
        .repeatMode =
            [p] {
                // Music names its mode itself, while Spotify's yes or no goes through `repeatOf`.
                return dispatch(
                    p, std::optional<RepeatMode>(), [](const AppleMusicClient& c) { return c.repeatMode(); },
                    [](const SpotifyClient& c) { return repeatOf(c.isRepeating()); });
            },
        .toggleRepeatMode =
            [p] {
                // The answer is the mode after the toggle as the client tells it. For Spotify that
                // is `all` or `off`, while Music's script may give each of its three modes.
                return dispatch(
                    p, std::optional<RepeatMode>(),
                    [](const AppleMusicClient& c) { return c.toggleRepeatMode(); },
                    [](const SpotifyClient& c) { return repeatOf(c.toggleRepeat()); });
            },
        .addToLibrary = [p] { return addToMusicLibrary(p); },
        .activatePlayer = [] { return activation(); },
        .revealCurrentTrack = [p] { return revealTrack(p); },
    };
}

MusicPlayerClient MusicPlayerClient::placeholder() {
    // Puts the client's name before the operation, as in "MusicPlayerClient.setRating", so a
    // report tells which client was left without an implementation.
    const auto name = [](std::string_view operation) {
        return "MusicPlayerClient." + std::string(operation);
    };
    // Names just the fields that `setUpSharedPlaceholders` does not set. Designated initializers
    // have to follow the order in which the struct declares its fields, so a new one goes in its
    // declared place.
    MusicPlayerClient client{
        .currentPlayerType = answeringUnimplemented(name("currentPlayerType"), std::optional<PlayerType>()),
        .linkTargetPlayerType =
            answeringUnimplemented(name("linkTargetPlayerType"), std::optional<PlayerType>()),
        .runningPlayers = answeringUnimplemented(name("runningPlayers"), std::vector<PlayerType>()),
        .preferredPlayer = answeringUnimplemented(name("preferredPlayer"), std::optional<PlayerType>()),
        .setPreferredPlayer = finishingUnimplemented<std::optional<PlayerType>>(name("setPreferredPlayer")),
        .setSessionOverride = finishingUnimplemented<std::optional<PlayerType>>(name("setSessionOverride")),
        .initializeActivePlayer = finishingUnimplemented(name("initializeActivePlayer")),
        .capabilities = answeringUnimplemented(name("capabilities"), PlayerCapabilities::appleMusic),
        .playerStateChanges = finishedUnimplementedStream<PlayerState>(name("playerStateChanges")),
        .playerSelectionChanges =
            finishedUnimplementedStream<std::optional<PlayerType>>(name("playerSelectionChanges")),
        .verifiedTrackArtwork =
            answeringUnimplemented<std::string>(name("verifiedTrackArtwork"), std::optional<Bytes>()),
        .verifiedTrackArtworkLookup = answeringUnimplemented<std::string>(
            name("verifiedTrackArtworkLookup"), PlayerArtworkLookupResult::failed()),
        .currentTrackLoved = answeringUnimplemented(name("currentTrackLoved"), std::optional<bool>()),
        .toggleLove = answeringUnimplemented(name("toggleLove"), std::optional<bool>()),
        .toggleDislike = answeringUnimplemented(name("toggleDislike"), std::optional<bool>()),
        .loveTrack = finishingUnimplemented(name("loveTrack")),
        .currentTrackRating =
            answeringUnimplemented(name("currentTrackRating"), std::optional<std::int64_t>()),
        .setRating = finishingUnimplemented<std::int64_t>(name("setRating")),
        .repeatMode = answeringUnimplemented(name("repeatMode"), std::optional<RepeatMode>()),
        .toggleRepeatMode = answeringUnimplemented(name("toggleRepeatMode"), std::optional<RepeatMode>()),
        .addToLibrary = unimplemented<Task<>()>(name("addToLibrary")),
        .activatePlayer = finishingUnimplemented(name("activatePlayer")),
    };
    // Supplies the remaining operations, such as playback, volume and shuffle, which would
    // otherwise stay unset. Its answers match the live value's without a player, 50 for the volume
    // among them.
    setUpSharedPlaceholders(client, "MusicPlayerClient");
    return client;
}

} // namespace lyrewave
