/*
 * Shared helpers for the player tests: tagged songs for mpv to play, a count of bus match rules,
 * and a way to write the player defaults. The count is asked from the bus daemon itself, so tests
 * can compare it before and after a subscription without looking inside the code that subscribes.
 */
#include "PlayerTestSupport.h"

#include "LyrewaveKit/Player/MusicBridge/Scripts/MprisPlayerNames.h"
#include "tests/support/Mpv/WavFile.h"
#include "tests/support/Sandbox.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>

namespace lyrewave::test {

std::vector<Path> twoSongs() {
    const Path first = scratchFolder() / "first song.wav";
    const Path second = scratchFolder() / "second song.wav";
    writeWav(first, {"First Song", "Some Artist", "Some Album", "Ambient"}, 35);
    writeWav(second, {"Second Song", "Other Artist", "Other Album", "Jazz"}, 35);
    return {first, second};
}

int matchRules() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus.Debug.Stats"), QStringLiteral("GetConnectionStats"));
    // The unique name of this connection, so rules held through any other connection are not
    // counted.
    call << bus.baseService();
    const QDBusMessage reply = bus.call(call);
    // A daemon built without statistics answers with an error. Throwing keeps that apart from a
    // true count of zero, which would let comparisons pass for no reason.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        throw std::runtime_error("the bus keeps no statistics");
    const QVariantMap stats = qdbus_cast<QVariantMap>(reply.arguments().constFirst());
    // A reply without this entry reads as 0.
    return stats.value(QStringLiteral("MatchRules")).toInt();
}

void setPlayerSetting(const std::string& key, PropertyList value) {
    playerDefaults().set(key, std::move(value));
}

} // namespace lyrewave::test
