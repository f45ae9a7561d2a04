#include "Platform/Desktop/Mpris/MprisPlayers.h"

#include "Platform/Desktop/Bus/Bus.h"
#include "Platform/Desktop/Mpris/MprisNames.h"

#include <algorithm>

namespace lyrewave::MprisPlayers {
namespace {

QDBusMessage listNames() {
    return busMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                         QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ListNames"));
}

std::vector<std::string> playersIn(const QDBusMessage& reply) {
    std::vector<std::string> players;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return players;
    for (const QString& name : reply.arguments().constFirst().toStringList())
        if (name.startsWith(busText(MprisNames::prefix)))
            players.push_back(name.toStdString());
    std::ranges::sort(players);
    return players;
}

Task<std::vector<std::string>> playersOf(Task<QDBusMessage> reply) {
    co_return playersIn(co_await std::move(reply));
}

} // namespace

Task<std::vector<std::string>> running() {
    return playersOf(Bus::session().call(listNames(), 5s));
}

std::vector<std::string> runningAndWait(Duration timeout) {
    return playersIn(Bus::session().callAndWait(listNames(), timeout));
}

Subscription watch(std::function<void(const std::string& name, const std::string& owner)> onChange) {
    return Bus::session().watchNames(busText(MprisNames::prefix),
                                     [onChange = std::move(onChange)](const NameOwner& change) {
                                         onChange(change.name.toStdString(), change.owner.toStdString());
                                     });
}

} // namespace lyrewave::MprisPlayers
