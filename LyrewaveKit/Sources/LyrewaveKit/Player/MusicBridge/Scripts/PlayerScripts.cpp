#include "LyrewaveKit/Player/MusicBridge/Scripts/PlayerScripts.h"

#include "LyrewaveKit/Player/MusicBridge/Scripts/ArtworkSource.h"
#include "LyrewaveKit/Player/MusicBridge/Scripts/MprisNameDirectory.h"
#include "LyrewaveKit/Player/MusicBridge/Scripts/MprisTrackFields.h"
#include "Platform/Desktop/Mpris/MprisNames.h"
#include "Platform/Desktop/Mpris/MprisPlayers.h"
#include "Platform/Scripting/MprisScriptError.h"
#include "Platform/Scripting/ScriptError.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <set>
#include <thread>

namespace lyrewave {

namespace {

using namespace ScriptErrorNumber;

const std::string playerInterface(MprisNames::playerInterface);
const std::string root(MprisNames::rootInterface);
const std::string trackList(MprisNames::trackListInterface);

const std::set<std::string, std::less<>> sharedVerbs{
    "player-state",   "play-pause",       "next-track",          "previous-track",
    "volume",         "player-position",  "current-track",       "is-shuffle-enabled",
    "toggle-shuffle", "set-sound-volume", "set-player-position",
};
const std::set<std::string, std::less<>> musicVerbs{
    "is-current-track-loved",
    "current-track-artwork",
    "library-track-artwork",
    "repeat-mode",
    "toggle-love",
    "toggle-dislike",
    "love-track",
    "toggle-repeat-mode",
    "current-track-rating",
    "add-to-library",
    "set-rating",
    "reveal-current-track",
};
const std::set<std::string, std::less<>> spotifyVerbs{
    "is-repeating", "toggle-repeat", "artwork-url", "spotify-url", "open-current-track",
};

/// What MPRIS has no call for: answered without asking the player.
const std::set<std::string, std::less<>> unservedVerbs{"is-current-track-loved", "toggle-love",
                                                       "toggle-dislike", "love-track", "set-rating"};

[[noreturn]] void cannot(const std::string& what) {
    throw ScriptError(cannotHandle, what);
}

ScriptReply text(std::string value) {
    return {std::move(value)};
}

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

MprisMap metadataOf(const MprisPlayer& mpris) {
    const MprisValue value = mpris.getAndWait(playerInterface, "Metadata");
    const MprisMap* map = value.map();
    return map ? *map : MprisMap();
}

std::optional<std::string> field(const MprisMap& metadata, std::string_view key) {
    const auto found = metadata.find(key);
    if (found == metadata.end())
        return std::nullopt;
    return found->second.text();
}

/// Sets a property and reads it back. A player may take a new value in its own time, answering the old
/// one meanwhile, so the read is repeated until it shows the value set, for a quarter of a second at most;
/// after that it is what the player shows.
template <class T, class Read>
T setAndReadBack(const MprisPlayer& mpris, const std::string& property, const T& value, Read read) {
    mpris.setAndWait(playerInterface, property, value);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(250);
    for (;;) {
        T shown = read(mpris.getAndWait(playerInterface, property), property);
        if (shown == value || std::chrono::steady_clock::now() >= deadline)
            return shown;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

std::string setLoopStatus(const MprisPlayer& mpris, const std::string& loop) {
    return setAndReadBack(mpris, "LoopStatus", loop, requireText);
}

int playbackNumber(const std::string& status) {
    if (status == "Playing")
        return 2;
    if (status == "Paused")
        return 3;
    if (status == "Stopped")
        return 1;
    return 0;
}

int loopNumber(const std::string& loop) {
    if (loop == "Playlist")
        return 1;
    if (loop == "Track")
        return 2;
    if (loop == "None")
        return 3;
    cannot("an unknown loop status " + loop);
}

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

std::string textArgument(const ScriptCommand& command) {
    const auto* value = command.arguments.empty() ? nullptr : std::get_if<std::string>(&command.arguments[0]);
    if (!value)
        cannot("a text is missing");
    return *value;
}

} // namespace

PlayerScripts::PlayerScripts(PlayerType player, MprisPlayerNames& names,
                             std::shared_ptr<const HttpSession> http)
    : player_(player), names_(names), http_(http ? std::move(http) : ArtworkSource::sharedSession()) {}

std::string_view PlayerScripts::applicationName(PlayerType player) {
    return player == PlayerType::appleMusic ? "Music" : "Spotify";
}

bool PlayerScripts::knows(const std::string& application, const std::string& verb) const {
    if (application != applicationName(player_))
        return false;
    return sharedVerbs.contains(verb) ||
           (player_ == PlayerType::appleMusic ? musicVerbs : spotifyVerbs).contains(verb);
}

std::optional<std::string> PlayerScripts::runningName() const {
    // The directory's list spares a bus call; a player that it does not list yet is looked for on the bus.
    if (const auto known = MprisNameDirectory::shared().running())
        if (auto name = names_.resolve(player_, *known))
            return name;
    return names_.resolve(player_, MprisPlayers::runningAndWait(names_.callTimeout()));
}

std::optional<ScriptReply> PlayerScripts::run(const ScriptCommand& command) {
    if (!knows(command.application, command.verb))
        cannot(command.application + " does not understand " + command.verb);
    if (unservedVerbs.contains(command.verb))
        cannot("The player keeps no loves, dislikes or ratings that can be changed.");
    const auto name = runningName();
    if (!name) {
        if (command.verb == "current-track")
            return text("NOT_RUNNING");
        throw ScriptError(applicationNotRunning, std::string(applicationName(player_)) + " is not running.");
    }
    const MprisPlayer mpris(*name, names_.callTimeout());
    try {
        return perform(command.verb, command, mpris);
    } catch (const MprisError& error) {
        if (command.verb == "current-track")
            return text("ERROR:" + error.name());
        throw scriptError(error);
    }
}

std::optional<ScriptReply> PlayerScripts::perform(const std::string& verb, const ScriptCommand& command,
                                                  const MprisPlayer& mpris) const {
    if (verb == "player-state")
        return integer(playbackNumber(
            requireText(mpris.getAndWait(playerInterface, "PlaybackStatus"), "PlaybackStatus")));
    if (verb == "play-pause" || verb == "next-track" || verb == "previous-track") {
        mpris.callAndWait(playerInterface, verb == "play-pause"   ? "PlayPause"
                                           : verb == "next-track" ? "Next"
                                                                  : "Previous");
        return std::nullopt;
    }
    if (verb == "volume")
        return integer(
            std::llround(requireNumber(mpris.getAndWait(playerInterface, "Volume"), "Volume") * 100));
    if (verb == "set-sound-volume") {
        mpris.setAndWait(playerInterface, "Volume", numberArgument(command) / 100);
        return std::nullopt;
    }
    if (verb == "player-position")
        return ScriptReply{requireNumber(mpris.getAndWait(playerInterface, "Position"), "Position") / 1e6};
    if (verb == "set-player-position") {
        const double microseconds = std::round(numberArgument(command) * 1e6);
        const auto trackId = field(metadataOf(mpris), "mpris:trackid");
        if (!trackId || trackId->empty())
            throw ScriptError(noSuchObject, "There is no current track.");
        // 2^63 itself does not fit: refused before the cast.
        if (!(microseconds < 9.2233720368547758e18))
            throw ScriptError(cannotCoerce, "The position is too large.");
        mpris.callAndWait(playerInterface, "SetPosition",
                          {MprisObjectPath{*trackId}, static_cast<std::int64_t>(microseconds)});
        return std::nullopt;
    }
    if (verb == "is-shuffle-enabled")
        return ScriptReply{requireBoolean(mpris.getAndWait(playerInterface, "Shuffle"), "Shuffle")};
    if (verb == "toggle-shuffle") {
        const bool shuffle = requireBoolean(mpris.getAndWait(playerInterface, "Shuffle"), "Shuffle");
        return ScriptReply{setAndReadBack(mpris, "Shuffle", !shuffle, requireBoolean)};
    }
    if (verb == "current-track") {
        const MprisMap metadata = metadataOf(mpris);
        if (player_ == PlayerType::spotify) {
            const bool isAdvertisement = MprisTrackFields::spotifyURI(metadata).starts_with("spotify:ad:");
            if (!metadata.contains("xesam:title") && !isAdvertisement)
                return text("ERROR:no current track");
            return text(MprisTrackFields::spotifyRecord(metadata));
        }
        if (!metadata.contains("xesam:title"))
            return text("ERROR:no current track");
        return text(MprisTrackFields::musicRecord(metadata));
    }
    if (verb == "repeat-mode")
        return integer(
            loopNumber(requireText(mpris.getAndWait(playerInterface, "LoopStatus"), "LoopStatus")));
    if (verb == "toggle-repeat-mode") {
        const std::string loop = requireText(mpris.getAndWait(playerInterface, "LoopStatus"), "LoopStatus");
        return integer(loopNumber(setLoopStatus(mpris, loop == "None"       ? "Playlist"
                                                       : loop == "Playlist" ? "Track"
                                                                            : "None")));
    }
    if (verb == "is-repeating")
        return ScriptReply{requireText(mpris.getAndWait(playerInterface, "LoopStatus"), "LoopStatus") !=
                           "None"};
    if (verb == "toggle-repeat") {
        const std::string loop = requireText(mpris.getAndWait(playerInterface, "LoopStatus"), "LoopStatus");
        return ScriptReply{setLoopStatus(mpris, loop == "None" ? "Playlist" : "None") != "None"};
    }
    if (verb == "current-track-artwork") {
        const auto artUrl = field(metadataOf(mpris), "mpris:artUrl");
        if (!artUrl || artUrl->empty())
            return text("NO_ARTWORK");
        return ScriptReply{ArtworkSource::load(*artUrl, http_, names_.callTimeout())};
    }
    if (verb == "library-track-artwork") {
        const std::string wanted = textArgument(command);
        MprisMap metadata = metadataOf(mpris);
        if (field(metadata, "mpris:trackid") != wanted) {
            if (!requireBoolean(mpris.getAndWait(root, "HasTrackList"), "HasTrackList"))
                cannot("The player has no track list.");
            const MprisList reply =
                mpris.callAndWait(trackList, "GetTracksMetadata", {MprisList{MprisObjectPath{wanted}}});
            const MprisList* tracks = reply.empty() ? nullptr : reply.front().list();
            const auto found =
                tracks ? std::ranges::find_if(*tracks,
                                              [&](const MprisValue& track) {
                                                  const MprisMap* map = track.map();
                                                  return map && field(*map, "mpris:trackid") == wanted;
                                              })
                       : MprisList::const_iterator();
            if (!tracks || found == tracks->end())
                return text("NOT_IN_LIBRARY");
            metadata = *found->map();
        }
        const auto artUrl = field(metadata, "mpris:artUrl");
        if (!artUrl || artUrl->empty())
            return text("NO_ARTWORKS");
        return ScriptReply{ArtworkSource::load(*artUrl, http_, names_.callTimeout())};
    }
    if (verb == "current-track-rating") {
        const MprisMap metadata = metadataOf(mpris);
        const auto rating = metadata.find("xesam:userRating");
        if (rating == metadata.end())
            cannot("The track has no rating.");
        return integer(std::llround(requireNumber(rating->second, "xesam:userRating") * 100));
    }
    if (verb == "add-to-library")
        return text("This player has no library that Lyrewave can add to");
    if (verb == "is-current-track-loved" || verb == "toggle-love" || verb == "toggle-dislike" ||
        verb == "love-track" || verb == "set-rating")
        cannot("The player keeps no loves, dislikes or ratings that can be changed.");
    if (verb == "reveal-current-track" || verb == "open-current-track") {
        if (!requireBoolean(mpris.getAndWait(root, "CanRaise"), "CanRaise"))
            cannot("The player cannot be raised.");
        mpris.callAndWait(root, "Raise");
        return std::nullopt;
    }
    if (verb == "artwork-url") {
        const MprisMap metadata = metadataOf(mpris);
        return text(MprisTrackFields::spotifyURI(metadata) + "||" +
                    field(metadata, "mpris:artUrl").value_or(""));
    }
    if (verb == "spotify-url")
        return text(field(metadataOf(mpris), "xesam:url").value_or(""));
    cannot("an unknown verb " + verb);
}

} // namespace lyrewave
