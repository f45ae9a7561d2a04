/*
 * Checks the MPRIS client against a real mpv and against a scripted player that lives in this
 * process. Calls come in two forms: tasks that the test awaits, and blocking calls that onWorker()
 * moves to another thread so that the main loop can go on answering them. Signals arrive through
 * callbacks that append to local vectors. A test waits for the entries it expects and, where
 * nothing more may come, calls settle() before it compares the whole list.
 */
#include "Platform/Async/Spawn.h"
#include "Platform/Desktop/Mpris/MprisMetadata.h"
#include "Platform/Desktop/Mpris/MprisNames.h"
#include "Platform/Desktop/Mpris/MprisPlayer.h"
#include "Platform/Desktop/Mpris/MprisPlayers.h"
#include "tests/support/MprisTestPlayer/MprisTestPlayer.h"
#include "tests/support/Mpv/MpvPlayer.h"
#include "tests/support/Mpv/WavFile.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Waiting.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusObjectPath>
#include <gmock/gmock.h>

#include <csignal>
#include <future>

namespace lyrewave {

// Readable failures.
void PrintTo(const MprisValue& value, std::ostream* out) {
    // A path and a string with the same text are different values, so the path gets a prefix;
    // otherwise a failed comparison could print two equal sides.
    std::visit(
        [&]<class T>(const T& content) {
            if constexpr (std::same_as<T, std::monostate>)
                *out << "(none)";
            else if constexpr (std::same_as<T, MprisObjectPath>)
                *out << "path " << content.path;
            else
                *out << testing::PrintToString(content);
        },
        value.content);
}

void PrintTo(const MprisChange& change, std::ostream* out) {
    *out << change.interface << ' ' << testing::PrintToString(change.changed) << " invalidated "
         << testing::PrintToString(change.invalidated);
}

namespace test {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::Not;

// This is the name of the interface, not of a player on the bus. It goes first into get, set, call
// and observe, while the bus name goes to the constructor of MprisPlayer.
const std::string player(MprisNames::playerInterface);

/// Runs a blocking call on a thread of its own while the main thread's loop goes on, as a player in this
/// process needs it to.
template <class Call>
auto onWorker(Call call) {
    // The launch policy matters: a deferred call would run only inside get(), on this thread, and
    // wait_for() would never report it ready.
    auto result = std::async(std::launch::async, std::move(call));
    // If the wait runs out, the exception still leaves this function only when the call has ended,
    // since the future of std::async waits for its thread when destroyed.
    if (!waitUntil([&] { return result.wait_for(0s) == std::future_status::ready; }))
        throw std::runtime_error("the worker did not finish");
    // An exception thrown by the call comes out here, on the thread of the test.
    return result.get();
}

/// A round trip through the bus and the loop: what was sent before has arrived.
void settle() {
    // The answer does not matter. Waiting for it brings earlier messages into this process, and
    // processEvents() then hands them to the callbacks, so both steps are needed.
    std::ignore = QDBusConnection::sessionBus().interface()->isServiceRegistered(
        QStringLiteral("org.freedesktop.DBus"));
    QCoreApplication::processEvents();
}

std::vector<Path> twoSongs() {
    const Path first = scratchFolder() / "first song.wav";
    const Path second = scratchFolder() / "second song.wav";
    // Longer than 30 s: shorter lengths are taken for seconds further up.
    writeWav(first, {"First Song", "Some Artist", "Some Album", "Ambient"}, 35);
    writeWav(second, {"Second Song", "Other Artist", "Some Album", "Ambient"}, 35);
    // The order counts: the tests expect mpv to begin with the first song and "Next" to lead to
    // the second.
    return {first, second};
}

std::string titleOf(const MprisMap& metadata) {
    const auto title = metadata.find("xesam:title");
    // A missing title and one that is not text both give an empty string, so callers can compare
    // without checking first.
    return title == metadata.end() ? std::string() : title->second.text().value_or("");
}

TEST(MprisWithMpv, ReadsAndChangesTheTrackTheStateThePositionAndTheVolume) {
    MpvPlayer mpv(twoSongs());
    const MprisPlayer mpris(mpv.busName());
    // Declared before the subscription, so that it is destroyed after it and the callback never
    // writes into a dead vector.
    std::vector<MprisChange> changes;
    const Subscription observing =
        mpris.observe(player, {.onChange = [&](const MprisChange& change) { changes.push_back(change); }});

    const MprisMap state = await(mpris.getAll(player));
    // The lines below take the map without checking, so the test has to stop here if there is
    // none.
    ASSERT_TRUE(state.contains("Metadata") && state.at("Metadata").map());
    const MprisMap& metadata = *state.at("Metadata").map();
    EXPECT_EQ(titleOf(metadata), "First Song");
    EXPECT_EQ(metadata.at("xesam:artist").texts(), std::vector<std::string>{"Some Artist"});
    // A single string reads as a list of one, so callers need not tell it from a real list such as
    // the artists.
    EXPECT_EQ(metadata.at("xesam:genre").texts(), std::vector<std::string>{"Ambient"}) << "a plain string";
    // MPRIS counts in microseconds, so the 35 s of the file are 35e6, and a tenth of a second
    // either way is accepted.
    EXPECT_NEAR(static_cast<double>(metadata.at("mpris:length").integer().value_or(0)), 35e6, 0.1e6);
    EXPECT_EQ(state.at("PlaybackStatus").text(), "Playing");

    // The blocking forms, as a worker that may block uses them.
    const std::string trackId = metadata.at("mpris:trackid").text().value_or("");
    const auto volume = onWorker([&] {
        mpris.setAndWait(player, "Volume", 0.5);
        mpris.callAndWait(player, "Pause");
        // This asks for 20 s into the 35 s track. The pause comes first so that the position stays
        // where the seek lands, however long the polling below takes. The track ID has to be the
        // current one, as MPRIS has players ignore the call for any other.
        mpris.callAndWait(player, "SetPosition", {MprisObjectPath{trackId}, std::int64_t{20'000'000}});
        return mpris.getAndWait(player, "Volume").number();
    });
    EXPECT_EQ(volume, 0.5);
    // The player seeks on its own time, and lands near the point asked for.
    EXPECT_TRUE(waitUntil([&] {
        // The position is asked for again in each round, because MPRIS players do not announce it
        // through PropertiesChanged. Anything between 19.5 s and 21 s passes.
        const auto position = onWorker([&] { return mpris.getAndWait(player, "Position").integer(); });
        return position && *position > 19'500'000 && *position < 21'000'000;
    }));
    // Searches all changes gathered so far, since signals about other properties may come before
    // or after the one looked for.
    const auto said = [&](const std::string& property, const MprisValue& value) {
        return std::ranges::any_of(changes, [&](const MprisChange& change) {
            const auto found = change.changed.find(property);
            return change.interface == player && found != change.changed.end() && found->second == value;
        });
    };
    EXPECT_TRUE(waitUntil([&] { return said("PlaybackStatus", "Paused"); }));
    EXPECT_EQ(await(mpris.get(player, "PlaybackStatus")).text(), "Paused");

    await(mpris.call(player, "Next"));
    // A Metadata signal alone proves nothing, as one for the first song may be in the list too, so
    // the title decides.
    EXPECT_TRUE(waitUntil([&] {
        return std::ranges::any_of(changes, [](const MprisChange& change) {
            const auto found = change.changed.find("Metadata");
            return found != change.changed.end() && found->second.map() &&
                   titleOf(*found->second.map()) == "Second Song";
        });
    }));
}

TEST(MprisWithMpv, AKilledPlayerIsReportedAsQuit) {
    MpvPlayer mpv(twoSongs());
    const MprisPlayer mpris(mpv.busName());
    std::vector<std::string> owners;
    std::vector<std::pair<std::string, std::string>> players;
    const Subscription observing =
        mpris.observe(player, {.onOwner = [&](const std::string& owner) { owners.push_back(owner); }});
    const Subscription watching = MprisPlayers::watch(
        [&](const std::string& name, const std::string& owner) { players.emplace_back(name, owner); });
    // The player is already running, yet both observers are told of its owner once. That first
    // entry has to be in before the kill, so that the next one can only be the loss.
    ASSERT_TRUE(waitUntil([&] { return owners.size() == 1 && players.size() == 1; }));
    EXPECT_EQ(players.front().first, mpv.busName());
    // Both observers must name the same owner for the player's bus name.
    EXPECT_EQ(players.front().second, owners.front());
    EXPECT_THAT(await(MprisPlayers::running()), ElementsAre(mpv.busName()));

    // SIGKILL gives the player no chance to say that it quits, so its end shows only in the bus
    // taking back its name.
    mpv.process().signal(SIGKILL);
    ASSERT_TRUE(waitUntil([&] { return owners.size() == 2 && players.size() == 2; }));
    // An empty owner means that nobody holds the name any more.
    EXPECT_EQ(owners.back(), "");
    EXPECT_EQ(players.back(), std::pair(mpv.busName(), std::string()));
    EXPECT_THAT(onWorker([] { return MprisPlayers::runningAndWait(); }), testing::IsEmpty());
}

TEST(MprisSignals, ALookAlikeSentFromAnotherConnectionIsNeverDelivered) {
    MprisTestPlayer spotify(QStringLiteral("org.mpris.MediaPlayer2.spotify"));
    const MprisPlayer mpris("org.mpris.MediaPlayer2.spotify");
    std::vector<MprisChange> changes;
    std::vector<std::string> owners;
    const Subscription observing =
        mpris.observe(player, {.onOwner = [&](const std::string& owner) { owners.push_back(owner); },
                               .onChange = [&](const MprisChange& change) { changes.push_back(change); }});
    // The forged signal goes out only when the observation is in place. Its absence below then
    // means that it was held back, not that it came too early to be seen.
    ASSERT_TRUE(waitUntil([&] { return owners.size() == 1; }));
    EXPECT_EQ(owners.front(), spotify.uniqueName().toStdString());

    // Same path, interface and member, from a program that does not own the name.
    const QString label = QStringLiteral("impostor");
    {
        // A second connection gets a unique name of its own, so its signals carry another sender
        // than the owner of the player's name.
        QDBusConnection impostor = QDBusConnection::connectToBus(QDBusConnection::SessionBus, label);
        QDBusMessage forged = QDBusMessage::createSignal(QStringLiteral("/org/mpris/MediaPlayer2"),
                                                         QStringLiteral("org.freedesktop.DBus.Properties"),
                                                         QStringLiteral("PropertiesChanged"));
        forged << QString::fromStdString(player)
               << QVariantMap{{QStringLiteral("PlaybackStatus"), QStringLiteral("Forged")}} << QStringList();
        ASSERT_TRUE(impostor.send(forged));
        // A round trip on this connection makes sure that the bus has taken the forged signal
        // before the real ones are sent, so it would have arrived by the time they do.
        std::ignore = impostor.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.DBus"));
    }
    // The connection object went out of scope with the block above. Qt closes a connection only
    // when no such object refers to it any more.
    QDBusConnection::disconnectFromBus(label);

    spotify.set(QString::fromStdString(player), QStringLiteral("PlaybackStatus"), QStringLiteral("Playing"));
    // With false the signal carries only the name of the property, which then arrives among the
    // invalidated ones without a value.
    spotify.set(QString::fromStdString(player), QStringLiteral("Volume"), 0.25, false);
    ASSERT_TRUE(waitUntil([&] { return changes.size() >= 2; }));
    settle();
    EXPECT_THAT(changes, ElementsAre(MprisChange{player, {{"PlaybackStatus", "Playing"}}, {}},
                                     MprisChange{player, {}, {"Volume"}}));
}

TEST(MprisPlayback, IsSeededThenToldOnEachChangeOfTheTrackOrTheStateAlone) {
    MprisTestPlayer other(QStringLiteral("org.mpris.MediaPlayer2.other"));
    const QString playerName = QString::fromStdString(player);
    // State and title are set before anyone follows, so the title can reach the follower only by
    // reading the player.
    other.set(playerName, QStringLiteral("PlaybackStatus"), QStringLiteral("Paused"));
    other.set(playerName, QStringLiteral("Metadata"),
              QVariantMap{{QStringLiteral("xesam:title"), QStringLiteral("Seeded")}});
    std::vector<MprisPlayback> told;
    const Subscription following =
        MprisPlayer("org.mpris.MediaPlayer2.other").followPlayback([&](const MprisPlayback& playback) {
            told.push_back(playback);
        });
    // Once it has read the player, a change of the state is told with the track that it read.
    ASSERT_TRUE(waitUntil([&] {
        // The signal may come before the player has been read, so it is sent again in each round
        // until a telling carries the track.
        other.set(playerName, QStringLiteral("PlaybackStatus"), QStringLiteral("Playing"));
        settle();
        return !told.empty() && told.back().metadata;
    }));
    EXPECT_EQ(told.back(), (MprisPlayback{"Playing", MprisMetadata{.title = "Seeded"}}));
    // The rounds above may have been told more than once, so only the last telling was checked,
    // and the count starts afresh here.
    told.clear();

    // Neither property is part of a playback. One is sent with its value and one without, so that
    // both ways are seen to be ignored.
    other.set(playerName, QStringLiteral("Volume"), 0.5);
    other.set(playerName, QStringLiteral("Shuffle"), true, false);
    // Sent without its value: read again before it is told.
    other.set(
        playerName, QStringLiteral("Metadata"),
        QVariantMap{{QStringLiteral("xesam:title"), QStringLiteral("Next")},
                    {QStringLiteral("xesam:artist"), QStringList{QStringLiteral("A"), QStringLiteral("B")}}},
        false);
    ASSERT_TRUE(waitUntil([&] { return !told.empty(); }));
    // The first telling ends the wait, so this gives a surplus one the time to arrive and spoil
    // the exact match below.
    settle();
    EXPECT_THAT(
        told, ElementsAre(MprisPlayback{
                  "Playing", MprisMetadata{.title = "Next", .artists = std::vector<std::string>{"A", "B"}}}))
        << "the volume and shuffle tell nothing";
}

TEST(MprisPlayback, ReadsAgainWhatEachSignalLeftOutAndTellsEverySignalInTurn) {
    MprisTestPlayer other(QStringLiteral("org.mpris.MediaPlayer2.other"));
    const QString playerName = QString::fromStdString(player);
    std::vector<MprisPlayback> told;
    // With true as the last argument the state found at the start is told too, without any signal.
    // It is awaited and cleared, so that only the two signals below count.
    const Subscription following =
        MprisPlayer("org.mpris.MediaPlayer2.other")
            .followPlayback([&](const MprisPlayback& playback) { told.push_back(playback); }, true);
    ASSERT_TRUE(waitUntil([&] { return !told.empty(); }));
    told.clear();

    // Both sent without their values, the second before the first has been read again: each is read and
    // told in turn, and the new track is not lost to the read that the second asks for.
    other.set(playerName, QStringLiteral("Metadata"),
              QVariantMap{{QStringLiteral("xesam:title"), QStringLiteral("Next")}}, false);
    other.set(playerName, QStringLiteral("PlaybackStatus"), QStringLiteral("Playing"), false);
    ASSERT_TRUE(waitUntil([&] { return told.size() >= 2; }));
    settle();
    // The player may already be playing when the first signal is followed up. "Stopped" in the
    // first telling therefore requires that only the property named by that signal is read again,
    // while the state stays as it was last known.
    EXPECT_THAT(told, ElementsAre(MprisPlayback{"Stopped", MprisMetadata{.title = "Next"}},
                                  MprisPlayback{"Playing", MprisMetadata{.title = "Next"}}));
}

TEST(MprisValues, ReadEveryShapeThatPlayersSend) {
    MprisTestPlayer spotify(QStringLiteral("org.mpris.MediaPlayer2.spotify"));
    const QString playerInterface = QString::fromStdString(player);
    const MprisPlayer mpris("org.mpris.MediaPlayer2.spotify");

    // Players send the track ID as an object path or as a plain string. text() reads both alike,
    // but the value keeps which of the two it was.
    const std::pair<bool, std::string> trackIds[] = {{true, "/com/spotify/track/4uLU6hMC"},
                                                     {false, "spotify:track:4uLU6hMC"}};
    for (const auto& [asPath, expected] : trackIds) {
        spotify.set(playerInterface, QStringLiteral("Metadata"),
                    spotifyMetadata(QStringLiteral("track"), QStringLiteral("4uLU6hMC"), asPath));
        const MprisValue metadata = await(mpris.get(player, "Metadata"));
        ASSERT_TRUE(metadata.map());
        const MprisMap& fields = *metadata.map();
        EXPECT_EQ(fields.at("mpris:trackid").text(), expected);
        EXPECT_EQ(std::holds_alternative<MprisObjectPath>(fields.at("mpris:trackid").content), asPath);
        EXPECT_EQ(fields.at("xesam:artist").texts(),
                  (std::vector<std::string>{"First Artist", "Second Artist"}));
        EXPECT_EQ(fields.at("mpris:artUrl").text(), "https://artwork.example/image/4uLU6hMC");
        EXPECT_EQ(fields.at("xesam:trackNumber").integer(), 7);
        EXPECT_EQ(fields.at("xesam:autoRating").number(), 0.5);
    }

    // `mpris:length` in each type that players use for it, and what no integer reading takes.
    const std::pair<QVariant, std::optional<std::int64_t>> lengths[] = {
        {QVariant::fromValue(qlonglong{215'000'000}), 215'000'000},
        {QVariant::fromValue(qulonglong{215'000'000}), 215'000'000},
        {QVariant::fromValue(215'000'000), 215'000'000},
        {QVariant::fromValue(215'000'000U), 215'000'000},
        {QVariant::fromValue(215e6), 215'000'000},
        {QVariant::fromValue(215000000.5), std::nullopt},
        {QVariant::fromValue(1e300), std::nullopt},
        {QVariant::fromValue(qulonglong{1} << 63), std::nullopt},
        {QVariant(QStringLiteral("215000000")), std::nullopt},
    };
    // Whole numbers pass in any numeric type, so the double 215e6 gives 215000000. A fraction, as
    // in 215000000.5, gives nothing, and neither does a string of digits. 1e300 and 1 << 63 are
    // too large: the latter is 9223372036854775808, one more than a signed 64-bit integer can
    // hold.
    for (const auto& [length, expected] : lengths) {
        spotify.set(
            playerInterface, QStringLiteral("Metadata"),
            QVariantMap{{QStringLiteral("mpris:length"), length},
                        {QStringLiteral("xesam:userRating"), 0.8},
                        {QStringLiteral("xesam:contentCreated"), QStringLiteral("2024-03-01T00:00:00Z")}});
        // A copy this time, not a reference: the value that holds the map is gone at the end of
        // this statement.
        const MprisMap metadata = *onWorker([&] { return mpris.getAndWait(player, "Metadata"); }).map();
        EXPECT_EQ(metadata.at("mpris:length").integer(), expected) << length.toString().toStdString();
        EXPECT_EQ(metadata.at("xesam:userRating").number(), 0.8);
        EXPECT_EQ(metadata.at("xesam:contentCreated").text(), "2024-03-01T00:00:00Z");
    }

    // A list of object paths goes as `ao`, and a list of dictionaries comes back.
    spotify.setTracks({{QStringLiteral("/t/1"), {{QStringLiteral("xesam:title"), QStringLiteral("One")}}},
                       {QStringLiteral("/t/2"), {{QStringLiteral("xesam:title"), QStringLiteral("Two")}}}});
    const MprisList reply =
        await(mpris.call(std::string(MprisNames::trackListInterface), "GetTracksMetadata",
                         {MprisValue(MprisList{MprisObjectPath{"/t/2"}, MprisObjectPath{"/t/9"}})}));
    // The reply lists the return arguments, here a single one that is itself a list. It holds one
    // dictionary for two paths, as the player has no track /t/9 and leaves it out instead of
    // failing the call.
    ASSERT_EQ(reply.size(), 1U);
    ASSERT_TRUE(reply.front().list());
    ASSERT_EQ(reply.front().list()->size(), 1U);
    EXPECT_EQ(titleOf(*reply.front().list()->front().map()), "Two");
    EXPECT_THAT(spotify.calls(), Contains("GetTracksMetadata /t/2,/t/9"));
}

TEST(MprisErrors, CarryTheBusErrorNameInBothFormsAndEndAtTheTimeOut) {
    MprisTestPlayer test(QStringLiteral("org.mpris.MediaPlayer2.test"));
    test.fail(QStringLiteral("Get:Volume"), QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"));
    test.remove(QString::fromStdString(player), QStringLiteral("Shuffle"));
    // Without an error name the player does not answer at all, which is what the time-outs and the
    // cancelled call below need.
    test.fail(QStringLiteral("Next"), {});

    struct Case {
        std::string name;
        std::string property;
        std::string error;
    };
    const Case cases[] = {
        {"org.mpris.MediaPlayer2.test", "Volume", "org.freedesktop.DBus.Error.AccessDenied"},
        {"org.mpris.MediaPlayer2.test", "Shuffle", "org.freedesktop.DBus.Error.UnknownProperty"},
        {"org.mpris.MediaPlayer2.absent", "Volume", "org.freedesktop.DBus.Error.NameHasNoOwner"},
    };
    // Turns the outcome into text, so that both forms of a call are compared in the same way. An
    // exception of another type is not caught here and fails the test.
    const auto errorOf = [](const auto& call) -> std::string {
        try {
            call();
        } catch (const MprisError& error) {
            return error.name();
        }
        return "no error";
    };
    // The first error is set by the test, the second comes from the property removed above, and
    // the third concerns a name that nobody owns.
    for (const Case& each : cases) {
        const MprisPlayer mpris(each.name);
        EXPECT_EQ(errorOf([&] { std::ignore = await(mpris.get(player, each.property)); }), each.error);
        EXPECT_EQ(
            onWorker([&] { return errorOf([&] { std::ignore = mpris.getAndWait(player, each.property); }); }),
            each.error);
    }

    // The time limit belongs to this object and holds for its awaited and its blocking calls
    // alike.
    const MprisPlayer impatient("org.mpris.MediaPlayer2.test", 100ms);
    EXPECT_EQ(errorOf([&] { std::ignore = await(impatient.call(player, "Next")); }),
              "org.freedesktop.DBus.Error.NoReply");
    EXPECT_EQ(onWorker([&] { return errorOf([&] { impatient.callAndWait(player, "Next"); }); }),
              "org.freedesktop.DBus.Error.NoReply");
    // The same object with the same limit still gets its answer here, so the time-outs before have
    // not spoiled it.
    EXPECT_NO_THROW(await(impatient.ping()));

    // A call that nobody answers ends with its task.
    const MprisPlayer patient("org.mpris.MediaPlayer2.test", 10min);
    const auto waiting =
        spawn(mainExecutor(), [patient]() -> Task<> { std::ignore = co_await patient.call(player, "Next"); });
    // The two impatient calls above were the first and the second "Next". Waiting for the third
    // makes sure that the cancellation meets a call under way and not a task that has yet to
    // begin.
    ASSERT_TRUE(waitUntil([&] { return test.calls().count(QStringLiteral("Next")) == 3; }));
    waiting.cancel();
    // The limit of ten minutes is far off, so the end comes from cancel(), and as a
    // CancellationError rather than a bus error.
    EXPECT_THROW(await(waiting), CancellationError);
}

TEST(MprisNames, TellAConfiguredNameAndItsInstancesFromOtherNames) {
    using MprisNames::isInstanceOf;
    // A name matches if it is the configured one or continues it with an instance part. A shared
    // beginning is not enough: "vlcx" lacks the dot and "vlc.other" is no instance. An empty
    // configured name matches nothing, though every name begins with it.
    const std::tuple<std::string_view, std::string_view, bool> cases[] = {
        {"org.mpris.MediaPlayer2.vlc", "org.mpris.MediaPlayer2.vlc", true},
        {"org.mpris.MediaPlayer2.vlc.instance4242", "org.mpris.MediaPlayer2.vlc", true},
        {"org.mpris.MediaPlayer2.vlcx", "org.mpris.MediaPlayer2.vlc", false},
        {"org.mpris.MediaPlayer2.vlc.other", "org.mpris.MediaPlayer2.vlc", false},
        {"org.mpris.MediaPlayer2.vlc", "", false},
    };
    for (const auto& [name, configured, expected] : cases)
        EXPECT_EQ(isInstanceOf(name, configured), expected) << name << " / " << configured;
}

} // namespace
} // namespace test
} // namespace lyrewave
