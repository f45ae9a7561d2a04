/*
 * Carries out the verbs of the players' scripts as MPRIS bus calls. One list of rows names the
 * verbs, the players they belong to, the function that does the work and the sentence that may ask
 * for it. The constructor filters that list for its player and wraps the rows in closures for the
 * script table. When a closure is called, the running player is looked up anew, a connection
 * object is made for it, the row's function runs, and a bus failure becomes a script error or, for
 * verbs that ask for it, a text. The small helpers read typed properties and throw when a value
 * has the wrong type.
 */
#include "LyrewaveKit/Player/MusicBridge/Scripts/PlayerScripts.h"

#include "LyrewaveKit/Player/MusicBridge/Scripts/ArtworkSource.h"
#include "LyrewaveKit/Player/MusicBridge/Scripts/MprisNameDirectory.h"
#include "LyrewaveKit/Player/MusicBridge/Scripts/MprisTrackFields.h"
#include "Platform/Desktop/Mpris/MprisNames.h"
#include "Platform/Desktop/Mpris/MprisPlayer.h"
#include "Platform/Desktop/Mpris/MprisPlayers.h"
#include "Platform/Scripting/MprisScriptError.h"
#include "Platform/Scripting/ScriptError.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

namespace lyrewave {

namespace {

using namespace ScriptErrorNumber;

const std::string playerInterface(MprisNames::playerInterface);
const std::string root(MprisNames::rootInterface);
const std::string trackList(MprisNames::trackListInterface);

// Raises the error for what the player cannot serve. Since it does not return, functions that give
// a value may end with it.
[[noreturn]] void cannot(const std::string& what) {
    throw ScriptError(cannotHandle, what);
}

ScriptReply text(std::string value) {
    return {std::move(value)};
}

// Clamps to the 32-bit range of a script integer instead of wrapping: 3000000000 becomes
// 2147483647.
ScriptReply integer(std::int64_t value) {
    return {static_cast<std::int32_t>(std::clamp<std::int64_t>(
        value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()))};
}

std::string requireText(const MprisValue& value, const std::string& property) {
    auto result = value.text();
    if (!result)
        cannot(property + " is not text");
    return *result;
}

// Infinity and NaN are refused here because callers round the result, and `llround` has no defined
// result for them.
double requireNumber(const MprisValue& value, const std::string& property) {
    const auto result = value.number();
    if (!result || !std::isfinite(*result))
        cannot(property + " is not a number");
    return *result;
}

bool requireBoolean(const MprisValue& value, const std::string& property) {
    const auto result = value.boolean();
    if (!result)
        cannot(property + " is not a truth value");
    return *result;
}

// A value that is no map reads as an empty one, so callers see a track without fields; a failing
// bus call still throws. `value` is kept in a local because `map` points to what it holds.
MprisMetadata metadataOf(const MprisPlayer& mpris) {
    const MprisValue value = mpris.getAndWait(playerInterface, "Metadata");
    const MprisMap* map = value.map();
    return MprisMetadata::from(map ? *map : MprisMap());
}

/// Sets a property and reads it back. A player may take a new value in its own time, answering the old
/// one meanwhile, so the read is repeated until it shows the value set, for a quarter of a second at most;
/// after that it is what the player shows.
template <class T, class Read>
T setAndReadBack(const MprisPlayer& mpris, const std::string& property, const T& value, Read read) {
    // `read` is one of the `require…` helpers, so a player that answers with the wrong type ends
    // the wait with an error.
    mpris.setAndWait(playerInterface, property, value);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(250);
    for (;;) {
        T shown = read(mpris.getAndWait(playerInterface, property), property);
        // The read comes before the look at the clock, so the result is something the player
        // answered after the set, even once the time has run out.
        if (shown == value || std::chrono::steady_clock::now() >= deadline)
            return shown;
        // The short pause keeps the loop from flooding the bus with reads.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

std::string setLoopStatus(const MprisPlayer& mpris, const std::string& loop) {
    return setAndReadBack(mpris, "LoopStatus", loop, requireText);
}

// A status other than the three of MPRIS gives 0, unlike an unknown loop status below, which is an
// error.
int playbackNumber(const std::string& status) {
    if (status == "Playing")
        return 2;
    if (status == "Paused")
        return 3;
    if (status == "Stopped")
        return 1;
    return 0;
}

// The numbers follow the order Playlist, Track, None, so 3 means that nothing repeats; 0 is not
// used.
int loopNumber(const std::string& loop) {
    if (loop == "Playlist")
        return 1;
    if (loop == "Track")
        return 2;
    if (loop == "None")
        return 3;
    cannot("an unknown loop status " + loop);
}

// Looks at the first argument alone. Whole and decimal numbers both come out as a double; a text
// is refused, not parsed.
double numberArgument(const ScriptCommand& command) {
    if (command.arguments.empty())
        cannot("a value is missing");
    return std::visit(
        []<class T>(const T& value) -> double {
            if constexpr (std::same_as<T, std::string>)
                cannot("a value that is no number");
            else
                return static_cast<double>(value);
        },
        command.arguments.front());
}

// `get_if` gives null for an argument of another type, so a number in place of the text ends in
// the same error as no argument.
std::string textArgument(const ScriptCommand& command) {
    const auto* value = command.arguments.empty() ? nullptr : std::get_if<std::string>(&command.arguments[0]);
    if (!value)
        cannot("a text is missing");
    return *value;
}

/// One command on the running player.
struct Call {
    // The references point to what `serve` holds or was given, so a `Call` is good only while the
    // verb's function runs and must not be stored.
    const MprisPlayer& mpris;
    const ScriptCommand& command;
    PlayerType player;
    const std::shared_ptr<const HttpSession>& http;
    // The limit for one bus call, used for loading artwork as well.
    Duration timeout;
};

using Carry = std::optional<ScriptReply> (*)(const Call&);

enum class Players { both, music, spotify };

/// A verb of the players' scripts.
struct PlayerVerb {
    // Views such as this one point to string literals, which outlive the table.
    std::string_view name;
    Players players;
    /// What it asks of the running player; none for what MPRIS has no call for, which fails with -1708
    /// without asking.
    Carry carry;
    /// The run-time sentence that asks for it, after `tell application "<name>" to `; none without one.
    std::string_view sentence = {};
    // The kind of number that completes the sentence, as in `set sound volume to 40`; `none` when
    // the sentence is whole as it stands.
    ScriptNumber number = ScriptNumber::none;
    /// Answers "NOT_RUNNING", or "ERROR:" and the bus error's name, where the others fail.
    bool answersFailuresInText = false;
};

// For calls without a result. An empty optional means that the verb succeeded and has nothing to
// tell; failure leaves as an exception.
std::optional<ScriptReply> method(const Call& call, const std::string& name) {
    call.mpris.callAndWait(playerInterface, name);
    return std::nullopt;
}

std::string loopStatus(const Call& call) {
    return requireText(call.mpris.getAndWait(playerInterface, "LoopStatus"), "LoopStatus");
}

bool shuffle(const Call& call) {
    return requireBoolean(call.mpris.getAndWait(playerInterface, "Shuffle"), "Shuffle");
}

// `CanRaise` is asked first because MPRIS has `Raise` do nothing when it is false, which would
// pass for success.
std::optional<ScriptReply> raisePlayer(const Call& call) {
    if (!requireBoolean(call.mpris.getAndWait(root, "CanRaise"), "CanRaise"))
        cannot("The player cannot be raised.");
    call.mpris.callAndWait(root, "Raise");
    return std::nullopt;
}

// Callers have made sure that `url` is not empty, as an absent picture has its own text reply.
ScriptReply artwork(const Call& call, const std::string& url) {
    return {ArtworkSource::load(url, call.http, call.timeout)};
}

/// The one list of the players' verbs.
const PlayerVerb playerVerbs[] = {
    {.name = "player-state",
     .players = Players::both,
     .carry = [](const Call& call) -> std::optional<ScriptReply> {
         return integer(playbackNumber(
             requireText(call.mpris.getAndWait(playerInterface, "PlaybackStatus"), "PlaybackStatus")));
     }},
    {.name = "play-pause",
     .players = Players::both,
     .carry = [](const Call& call) { return method(call, "PlayPause"); }},
    {.name = "next-track",
     .players = Players::both,
     .carry = [](const Call& call) { return method(call, "Next"); }},
    {.name = "previous-track",
     .players = Players::both,
     .carry = [](const Call& call) { return method(call, "Previous"); }},
    {.name = "volume",
     .players = Players::both,
     .carry = [](const Call& call) -> std::optional<ScriptReply> {
         // MPRIS counts volume from 0.0 to 1.0, scripts from 0 to 100. Rounding matters: 0.29 *
         // 100 is slightly below 29 as a double, and a plain cast would give 28.
         return integer(
             std::llround(requireNumber(call.mpris.getAndWait(playerInterface, "Volume"), "Volume") * 100));
     }},
    {.name = "set-sound-volume",
     .players = Players::both,
     .carry = [](const Call& call) -> std::optional<ScriptReply> {
         // The reverse scale: 40 is set as 0.4. The value is not read back, unlike shuffle and
         // loop status.
         call.mpris.setAndWait(playerInterface, "Volume", numberArgument(call.command) / 100);
         return std::nullopt;
     },
     .sentence = "set sound volume to ",
     .number = ScriptNumber::whole},
    {.name = "player-position",
     .players = Players::both,
     .carry = [](const Call& call) -> std::optional<ScriptReply> {
         // Microseconds to seconds: 12500000 gives 12.5.
         return ScriptReply{requireNumber(call.mpris.getAndWait(playerInterface, "Position"), "Position") /
                            1e6};
     }},
    {.name = "set-player-position",
     .players = Players::both,
     .carry = [](const Call& call) -> std::optional<ScriptReply> {
         // Seconds to microseconds, 12.5 to 12500000. Rounding keeps a product just under a whole
         // number from losing a microsecond in the cast below.
         const double microseconds = std::round(numberArgument(call.command) * 1e6);
         const auto trackId = metadataOf(call.mpris).trackId;
         // `SetPosition` has to name the track it is meant for, and MPRIS ignores it when another
         // one is current. So the id is read right before the call, and without one there is
         // nothing to seek in.
         if (!trackId || trackId->empty())
             throw ScriptError(noSuchObject, "There is no current track.");
         // 2^63 itself does not fit: refused before the cast.
         if (!(microseconds < 9.2233720368547758e18))
             throw ScriptError(cannotCoerce, "The position is too large.");
         // The id must travel as an object path, not as a plain string, to match the method's
         // signature.
         call.mpris.callAndWait(playerInterface, "SetPosition",
                                {MprisObjectPath{*trackId}, static_cast<std::int64_t>(microseconds)});
         return std::nullopt;
     },
     .sentence = "set player position to ",
     .number = ScriptNumber::decimal},
    {.name = "current-track",
     .players = Players::both,
     .carry = [](const Call& call) -> std::optional<ScriptReply> {
         // Read once, so that the whole record comes from a single answer and does not mix two
         // tracks.
         const MprisMetadata metadata = metadataOf(call.mpris);
         if (call.player == PlayerType::spotify) {
             const bool isAdvertisement = MprisTrackFields::spotifyURI(metadata).starts_with("spotify:ad:");
             // An advertisement may lack a title and still gives a record; any other item without
             // one counts as no track.
             if (!metadata.title && !isAdvertisement)
                 return text("ERROR:no current track");
             return text(MprisTrackFields::spotifyRecord(metadata));
         }
         if (!metadata.title)
             return text("ERROR:no current track");
         return text(MprisTrackFields::musicRecord(metadata));
     },
     .answersFailuresInText = true},
    {.name = "is-shuffle-enabled",
     .players = Players::both,
     .carry = [](const Call& call) -> std::optional<ScriptReply> { return ScriptReply{shuffle(call)}; }},
    {.name = "toggle-shuffle",
     .players = Players::both,
     .carry = [](const Call& call) -> std::optional<ScriptReply> {
         // Reads the present value, sets its opposite and replies with what the player shows
         // afterwards. A player that ignores the change therefore yields the old value, not the
         // wanted one.
         return ScriptReply{setAndReadBack(call.mpris, "Shuffle", !shuffle(call), requireBoolean)};
     }},

    {.name = "is-current-track-loved", .players = Players::music, .carry = nullptr},
    {.name = "current-track-artwork",
     .players = Players::music,
     .carry = [](const Call& call) -> std::optional<ScriptReply> {
         const auto artUrl = metadataOf(call.mpris).artUrl;
         // No picture is an ordinary answer here, given as a text and not as an error.
         if (!artUrl || artUrl->empty())
             return text("NO_ARTWORK");
         return artwork(call, *artUrl);
     }},
    {.name = "library-track-artwork",
     .players = Players::music,
     .carry = [](const Call& call) -> std::optional<ScriptReply> {
         // Taken before the first property is read, so a call without an id fails without asking
         // for metadata.
         const std::string wanted = textArgument(call.command);
         MprisMetadata metadata = metadataOf(call.mpris);
         // The current track needs no track list, an interface that MPRIS leaves optional. An
         // absent current id compares unequal and goes on to the list.
         if (metadata.trackId != wanted) {
             if (!requireBoolean(call.mpris.getAndWait(root, "HasTrackList"), "HasTrackList"))
                 cannot("The player has no track list.");
             // The outer braces are the call's arguments, the inner list is its one argument: an
             // array holding a single path.
             const MprisList reply =
                 call.mpris.callAndWait(trackList, "GetTracksMetadata", {MprisList{MprisObjectPath{wanted}}});
             // The first value of the reply should be a list of metadata maps. An empty reply or
             // another type gives null, which the loop treats as no tracks.
             const MprisList* tracks = reply.empty() ? nullptr : reply.front().list();
             std::optional<MprisMetadata> found;
             // Entries that are no maps, or whose own id differs from the wanted one, are passed
             // over; the first match is kept.
             for (const MprisValue& track : tracks ? *tracks : MprisList())
                 if (const MprisMap* map = track.map(); map && !found)
                     if (MprisMetadata known = MprisMetadata::from(*map); known.trackId == wanted)
                         found = std::move(known);
             if (!found)
                 return text("NOT_IN_LIBRARY");
             metadata = std::move(*found);
         }
         const auto& artUrl = metadata.artUrl;
         // This text ends in "S", unlike the "NO_ARTWORK" of the current track's verb, so the two
         // must be compared separately.
         if (!artUrl || artUrl->empty())
             return text("NO_ARTWORKS");
         return artwork(call, *artUrl);
     }},
    {.name = "repeat-mode",
     .players = Players::music,
     .carry = [](const Call& call) -> std::optional<ScriptReply> {
         return integer(loopNumber(loopStatus(call)));
     }},
    {.name = "toggle-love", .players = Players::music, .carry = nullptr},
    {.name = "toggle-dislike", .players = Players::music, .carry = nullptr},
    {.name = "love-track", .players = Players::music, .carry = nullptr},
    {.name = "toggle-repeat-mode",
     .players = Players::music,
     .carry = [](const Call& call) -> std::optional<ScriptReply> {
         // Steps through None, Playlist, Track and back to None, in numbers 3, 1, 2, 3. An unknown
         // status goes to None. The reply is the number of the status read back, so a player that
         // does not follow shows its old one.
         const std::string loop = loopStatus(call);
         return integer(loopNumber(setLoopStatus(call.mpris, loop == "None"       ? "Playlist"
                                                             : loop == "Playlist" ? "Track"
                                                                                  : "None")));
     }},
    {.name = "current-track-rating",
     .players = Players::music,
     .carry = [](const Call& call) -> std::optional<ScriptReply> {
         // From a scale of 0 to 1 to one of 0 to 100: 0.8 gives 80. An absent rating is an error
         // and not 0, which would read as a rating.
         const auto rating = metadataOf(call.mpris).userRating;
         if (!rating || !std::isfinite(*rating))
             cannot("The track has no rating.");
         return integer(std::llround(*rating * 100));
     }},
    {.name = "add-to-library",
     .players = Players::music,
     .carry = [](const Call&) -> std::optional<ScriptReply> {
         // Answered without a bus call of its own, though `serve` still demands a running player
         // first.
         return text("This player has no library that Lyrewave can add to");
     }},
    {.name = "set-rating",
     .players = Players::music,
     .carry = nullptr,
     .sentence = "set rating of current track to ",
     .number = ScriptNumber::whole},
    {.name = "reveal-current-track",
     .players = Players::music,
     .carry = raisePlayer,
     .sentence = "reveal current track"},

    {.name = "is-repeating",
     .players = Players::spotify,
     .carry = [](const Call& call) -> std::optional<ScriptReply> {
         // Repeating one track counts as well as repeating the whole list.
         return ScriptReply{loopStatus(call) != "None"};
     }},
    {.name = "toggle-repeat",
     .players = Players::spotify,
     .carry = [](const Call& call) -> std::optional<ScriptReply> {
         // A switch with two positions, where the Music verb steps through three: "Playlist" and
         // "Track" both go to "None", and "None" goes to "Playlist".
         return ScriptReply{setLoopStatus(call.mpris, loopStatus(call) == "None" ? "Playlist" : "None") !=
                            "None"};
     }},
    {.name = "artwork-url",
     .players = Players::spotify,
     .carry = [](const Call& call) -> std::optional<ScriptReply> {
         // The id and the picture's URL come from one read, so they belong together and the
         // receiver can tell which track the picture is for.
         const MprisMetadata metadata = metadataOf(call.mpris);
         return text(MprisTrackFields::spotifyURI(metadata) + "||" + metadata.artUrl.value_or(""));
     }},
    {.name = "spotify-url",
     .players = Players::spotify,
     .carry = [](const Call& call) -> std::optional<ScriptReply> {
         // An absent URL gives an empty text, which `SpotifyBridgeActor::spotifyURL` takes as
         // none.
         return text(metadataOf(call.mpris).url.value_or(""));
     }},
    // Raised only: opening the track's location would start it again.
    {.name = "open-current-track",
     .players = Players::spotify,
     .carry = raisePlayer,
     .sentence = "open location (get id of current track)"},
};

// For a row of one player the two truths must agree: a Music row with `appleMusic`, or a Spotify
// row with a player that is not `appleMusic`.
bool serves(const PlayerVerb& verb, PlayerType player) {
    return verb.players == Players::both ||
           (verb.players == Players::music) == (player == PlayerType::appleMusic);
}

/// Runs `verb` on the player's running MPRIS service.
std::optional<ScriptReply> serve(const PlayerVerb& verb, const ScriptCommand& command, PlayerType player,
                                 MprisPlayerNames& names, const std::shared_ptr<const HttpSession>& http) {
    // Tested before the lookup, so an unsupported verb fails alike whether or not the player runs.
    if (!verb.carry)
        cannot("The player keeps no loves, dislikes or ratings that can be changed.");
    const auto name = runningPlayerName(player, names);
    if (!name) {
        if (verb.answersFailuresInText)
            return text("NOT_RUNNING");
        throw ScriptError(applicationNotRunning,
                          std::string(PlayerScripts::applicationName(player)) + " is not running.");
    }
    // One limit serves the bus calls and the artwork load. It applies to them singly, so a verb
    // that makes several calls may take longer in all.
    const Duration timeout = names.callTimeout();
    const MprisPlayer mpris(*name, timeout);
    try {
        // Only bus errors are translated below; a script error thrown by the verb itself passes on
        // with its own number.
        return verb.carry({mpris, command, player, http, timeout});
    } catch (const MprisError& error) {
        if (verb.answersFailuresInText)
            return text("ERROR:" + error.name());
        throw scriptError(error);
    }
}

// The closures refer to their row, which is sound because the list is static, and to `names`,
// which must therefore outlive the table. The session is shared by copy.
std::vector<ScriptTable::Verb> verbsOf(PlayerType player, MprisPlayerNames& names,
                                       const std::shared_ptr<const HttpSession>& http) {
    // Gives, for example, `tell application "Spotify" to set player position to `. The closing
    // space matters, as the row's sentence is appended directly.
    const std::string tell =
        "tell application \"" + std::string(PlayerScripts::applicationName(player)) + "\" to ";
    std::vector<ScriptTable::Verb> verbs;
    for (const PlayerVerb& verb : playerVerbs) {
        if (!serves(verb, player))
            continue;
        std::vector<ScriptTable::Sentence> sentences;
        if (!verb.sentence.empty())
            sentences.push_back({tell + std::string(verb.sentence), verb.number});
        verbs.push_back({std::string(verb.name),
                         [&verb, player, &names, http](const ScriptCommand& command) {
                             return serve(verb, command, player, names, http);
                         },
                         std::move(sentences)});
    }
    return verbs;
}

} // namespace

// `names` decides which bus name stands for the player; the lists only say what is running. A
// directory without a list and a list without a match both lead on to the bus.
std::optional<std::string> runningPlayerName(PlayerType player, MprisPlayerNames& names) {
    // The directory's list spares a bus call; a player that it does not list yet is looked for on the bus.
    if (const auto known = MprisNameDirectory::shared().running())
        if (auto name = names.resolve(player, *known))
            return name;
    return names.resolve(player, MprisPlayers::runningAndWait(names.callTimeout()));
}

// Without a session the shared artwork session is used. The table is filled once, here, while the
// player's bus name is left to be found at each run.
PlayerScripts::PlayerScripts(PlayerType player, MprisPlayerNames& names,
                             std::shared_ptr<const HttpSession> http)
    : player_(player),
      names_(names),
      table_(std::string(applicationName(player)),
             verbsOf(player, names, http ? std::move(http) : ArtworkSource::sharedSession())) {}

// This name goes into the sentences built by `verbsOf`, so changing it changes the script text
// that the table recognises.
std::string_view PlayerScripts::applicationName(PlayerType player) {
    return player == PlayerType::appleMusic ? "Music" : "Spotify";
}

std::optional<std::string> PlayerScripts::runningName() const {
    return runningPlayerName(player_, names_);
}

} // namespace lyrewave
