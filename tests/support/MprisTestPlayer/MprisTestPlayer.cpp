/*
 * Acts as an MPRIS player whose whole state is a set of maps in memory. An incoming call enters
 * handleMessage, which logs it, looks for a scripted failure and otherwise sends what answer
 * builds. answer works on the same maps that set and remove edit, so a test and a D-Bus client see
 * one state. Nothing is played: Play only changes PlaybackStatus, and Position stands still until
 * something writes it.
 */
#include "tests/support/MprisTestPlayer/MprisTestPlayer.h"

#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <gtest/gtest.h>

namespace lyrewave::test {
namespace {

const QString path = QStringLiteral("/org/mpris/MediaPlayer2");
const QString root = QStringLiteral("org.mpris.MediaPlayer2");
const QString player = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString trackList = QStringLiteral("org.mpris.MediaPlayer2.TrackList");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString unknownProperty = QStringLiteral("org.freedesktop.DBus.Error.UnknownProperty");

// Gives the text of one call argument for the log. A variant is unwrapped first, so the value
// inside a Set is logged and not its wrapper.
QString describe(const QVariant& value) {
    const QVariant plain =
        value.canConvert<QDBusVariant>() && value.metaType() == QMetaType::fromType<QDBusVariant>()
            ? value.value<QDBusVariant>().variant()
            : value;
    if (plain.metaType() == QMetaType::fromType<QDBusObjectPath>())
        return plain.value<QDBusObjectPath>().path();
    // An array of object paths arrives undecoded as a QDBusArgument. The paths /t/1 and /t/2
    // become "/t/1,/t/2". Any other compound argument would be read as such a list too.
    if (plain.metaType() == QMetaType::fromType<QDBusArgument>()) {
        QStringList paths;
        for (const QDBusObjectPath& item : qdbus_cast<QList<QDBusObjectPath>>(plain))
            paths.push_back(item.path());
        return paths.join(u',');
    }
    return plain.toString();
}

// Makes each player's connection name different, because connectToBus returns the existing
// connection when the name is already in use.
int count = 0;

} // namespace

MprisTestPlayer::MprisTestPlayer(const QString& name)
    : label_(QStringLiteral("test player %1").arg(++count)),
      bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, label_)),
      name_(name) {
    // The reply to GetTracksMetadata carries a list of maps, which QtDBus can marshal only once
    // the type is registered.
    qDBusRegisterMetaType<QList<QVariantMap>>();
    qDBusRegisterMetaType<QList<QDBusObjectPath>>();
    properties_[root] = {{QStringLiteral("Identity"), QStringLiteral("Test Player")},
                         {QStringLiteral("CanRaise"), true},
                         {QStringLiteral("HasTrackList"), true}};
    properties_[player] = {{QStringLiteral("PlaybackStatus"), QStringLiteral("Stopped")},
                           {QStringLiteral("LoopStatus"), QStringLiteral("None")},
                           {QStringLiteral("Shuffle"), false},
                           {QStringLiteral("Volume"), 1.0},
                           {QStringLiteral("Position"), qlonglong{0}},
                           {QStringLiteral("Metadata"), QVariantMap()}};
    // The empty entry makes the interface known, so reading a property it lacks gives
    // UnknownProperty and not UnknownInterface.
    properties_[trackList] = {};
    // The object is registered before the name, so a client that reacts to the name appearing can
    // call it at once. If either step is refused, the test fails but the constructor still
    // completes.
    EXPECT_TRUE(bus_.registerVirtualObject(path, this));
    EXPECT_TRUE(bus_.registerService(name_));
}

MprisTestPlayer::~MprisTestPlayer() {
    bus_.unregisterService(name_);
    bus_.unregisterObject(path);
    // A connection closes only when no QDBusConnection refers to it any more, so the member lets
    // go of it before disconnectFromBus.
    bus_ = QDBusConnection(QString());
    QDBusConnection::disconnectFromBus(label_);
}

// Stores the value before the signal goes out, so a client that reads back on the signal gets the
// new one. For Volume at 0.5 the signal holds the map {Volume: 0.5} and an empty invalidated list;
// with sendsValue false it holds an empty map and the list [Volume].
void MprisTestPlayer::set(const QString& interface, const QString& property, const QVariant& value,
                          bool sendsValue) {
    properties_[interface].insert(property, value);
    QDBusMessage signal =
        QDBusMessage::createSignal(path, propertiesInterface, QStringLiteral("PropertiesChanged"));
    signal << interface << (sendsValue ? QVariantMap{{property, value}} : QVariantMap())
           << (sendsValue ? QStringList() : QStringList{property});
    bus_.send(signal);
}

// No signal goes out, so a client finds the property gone only when it next reads it.
void MprisTestPlayer::remove(const QString& interface, const QString& property) {
    properties_[interface].remove(property);
}

QString MprisTestPlayer::introspect(const QString&) const {
    return {};
}

// Returns true even when no reply was sent, since QtDBus answers a message reported as unhandled
// with an error of its own, and a scripted silence would be lost.
bool MprisTestPlayer::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
    // Logging comes before the failure lookup, so calls() also shows calls that failed or were
    // never answered.
    QStringList line{message.member()};
    for (const QVariant& argument : message.arguments())
        line.push_back(describe(argument));
    calls_.push_back(line.join(u' '));

    // A Get of Volume is looked up as "Get" and then as "Get:Volume", so a failure set for the
    // bare member wins. GetAll has a single argument, so both keys stay "GetAll".
    QString member = message.member();
    if (message.interface() == propertiesInterface && message.arguments().size() >= 2)
        member += u':' + message.arguments().at(1).toString();
    for (const QString& key : {message.member(), member})
        if (const auto failure = failures_.find(key); failure != failures_.end()) {
            // With an empty error name the caller hears nothing and waits until its own timeout.
            if (!failure->second.isEmpty())
                connection.send(
                    message.createErrorReply(failure->second, QStringLiteral("failed on demand")));
            return true;
        }
    connection.send(answer(message));
    return true;
}

// Builds the reply and leaves sending to handleMessage. A PropertiesChanged that set emits on the
// way is therefore sent before the reply to the call that caused it.
QDBusMessage MprisTestPlayer::answer(const QDBusMessage& message) {
    const QVariantList arguments = message.arguments();
    const QString member = message.member();
    if (message.interface() == propertiesInterface) {
        const auto interface = properties_.find(arguments.value(0).toString());
        if (interface == properties_.end())
            return message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownInterface"),
                                            QStringLiteral("no such interface"));
        if (member == QStringLiteral("GetAll"))
            return message.createReply(QVariant::fromValue(interface->second));
        const QString property = arguments.value(1).toString();
        // The check covers Set as well, so a client can change only a property that exists, while
        // the test's own set can add one.
        if (!interface->second.contains(property))
            return message.createErrorReply(unknownProperty, QStringLiteral("no such property"));
        // Get is defined to return a variant, hence the wrapper; the map that GetAll returns
        // already marshals each value as one.
        if (member == QStringLiteral("Get"))
            return message.createReply(QVariant::fromValue(QDBusVariant(interface->second.value(property))));
        if (member == QStringLiteral("Set")) {
            set(interface->first, property, arguments.value(2).value<QDBusVariant>().variant());
            return message.createReply();
        }
    }
    // The two interfaces share one chain of members, so Raise is accepted on Player and Play on
    // the root.
    if (message.interface() == player || message.interface() == root) {
        // The reference survives the calls to set, because a std::map does not move its elements.
        // SetPosition writes through it without a signal, as MPRIS does not announce Position with
        // PropertiesChanged, and ignores the track id in argument 0. Next, Previous, Seek, OpenUri
        // and Raise succeed without changing anything.
        QVariantMap& state = properties_[player];
        if (member == QStringLiteral("PlayPause"))
            set(player, QStringLiteral("PlaybackStatus"),
                state.value(QStringLiteral("PlaybackStatus")) == QStringLiteral("Playing")
                    ? QStringLiteral("Paused")
                    : QStringLiteral("Playing"));
        else if (member == QStringLiteral("Play"))
            set(player, QStringLiteral("PlaybackStatus"), QStringLiteral("Playing"));
        else if (member == QStringLiteral("Pause"))
            set(player, QStringLiteral("PlaybackStatus"), QStringLiteral("Paused"));
        else if (member == QStringLiteral("Stop"))
            set(player, QStringLiteral("PlaybackStatus"), QStringLiteral("Stopped"));
        else if (member == QStringLiteral("SetPosition"))
            state.insert(QStringLiteral("Position"), arguments.value(1).toLongLong());
        else if (member != QStringLiteral("Next") && member != QStringLiteral("Previous") &&
                 member != QStringLiteral("Seek") && member != QStringLiteral("OpenUri") &&
                 member != QStringLiteral("Raise"))
            return message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"),
                                            QStringLiteral("no such method"));
        return message.createReply();
    }
    if (message.interface() == trackList && member == QStringLiteral("GetTracksMetadata")) {
        // Tracks come back in the order asked for. An unknown id is skipped without an error, so
        // the reply can be shorter than the request.
        QList<QVariantMap> found;
        for (const QDBusObjectPath& id : qdbus_cast<QList<QDBusObjectPath>>(arguments.value(0)))
            if (const auto track = tracks_.find(id.path()); track != tracks_.end())
                found.push_back(track->second);
        return message.createReply(QVariant::fromValue(found));
    }
    return message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"),
                                    QStringLiteral("no such method"));
}

QVariantMap spotifyMetadata(const QString& kind, const QString& id, bool asPath) {
    // The two forms differ in D-Bus type as well as in text: an object path or a plain string. The
    // two-argument arg fills both markers in one pass, so a "%2" inside kind would stay as it is.
    const QVariant trackId =
        asPath ? QVariant::fromValue(QDBusObjectPath(QStringLiteral("/com/spotify/%1/%2").arg(kind, id)))
               : QVariant(QStringLiteral("spotify:%1:%2").arg(kind, id));
    // mpris:length is in microseconds, so 215'000'000 is 3 min 35 s. It is sent unsigned although
    // MPRIS specifies a signed 64-bit integer, so a reader has to cope with both.
    return {{QStringLiteral("mpris:trackid"), trackId},
            {QStringLiteral("mpris:length"), QVariant::fromValue(quint64{215'000'000})},
            {QStringLiteral("mpris:artUrl"), QStringLiteral("https://artwork.example/image/%1").arg(id)},
            {QStringLiteral("xesam:title"), QStringLiteral("Title %1").arg(id)},
            {QStringLiteral("xesam:artist"),
             QStringList{QStringLiteral("First Artist"), QStringLiteral("Second Artist")}},
            {QStringLiteral("xesam:album"), QStringLiteral("Album")},
            {QStringLiteral("xesam:albumArtist"), QStringList{QStringLiteral("First Artist")}},
            {QStringLiteral("xesam:url"), QStringLiteral("https://open.example/%1/%2").arg(kind, id)},
            {QStringLiteral("xesam:autoRating"), 0.5},
            {QStringLiteral("xesam:discNumber"), 1},
            {QStringLiteral("xesam:trackNumber"), 7}};
}

} // namespace lyrewave::test
