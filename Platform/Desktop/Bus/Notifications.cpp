#include "Platform/Desktop/Bus/Bus.h"
#include "Platform/Desktop/Bus/BusNames.h"
#include "Platform/Desktop/Bus/DarwinNotifications.h"
#include "Platform/Desktop/Bus/DistributedNotifications.h"
#include "Platform/Log/Logger.h"

#include <QDBusArgument>
#include <QDBusMetaType>

namespace lyrewave {
namespace {

constexpr Logger log = platformLogger("Notifications");

struct Signal {
    const char* member;
    const char* signature;
};

constexpr Signal darwin{"Darwin", "s"};
constexpr Signal distributed{"Distributed", "sa{sv}"};

/// Returns once the bus has taken every message that this program sent it before: it handles a
/// connection's messages in order, and answers this one last.
void roundTrip(const Bus& bus) {
    const QDBusMessage answer = bus.callAndWait(
        busMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                      QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping")));
    if (answer.type() == QDBusMessage::ErrorMessage)
        log.error("the bus did not answer: %{public}s", answer.errorMessage().toStdString());
}

void send(const Signal& kind, const QList<QVariant>& arguments) {
    const Bus bus = Bus::session();
    const auto connection = bus.connection();
    if (!connection)
        return;
    QDBusMessage message = QDBusMessage::createSignal(busText(BusNames::objectPath),
                                                      busText(BusNames::notificationInterface), kind.member);
    message.setArguments(arguments);
    if (!connection->send(message)) {
        log.error("could not post a notification: %{public}s",
                  connection->lastError().message().toStdString());
        return;
    }
    // The toolkit writes it out later, from a thread of its own: a program that posts and then exits, as
    // the main app does with its last notice, would lose it.
    roundTrip(bus);
}

/// The bus side of one observation: its match rule names the notification, so that the bus sends this
/// program nothing else. The bus refuses a rule that is longer than 1024 bytes, and Qt quotes the name
/// into it as it is, so that an apostrophe would end the quote early; either way the observer would never
/// hear a thing. Such a name is left out of the rule, and the callback picks it from all notifications of
/// its kind.
BusMatch matchOf(const Signal& kind, const QString& name) {
    // Leaves the rest of the rule ample room.
    constexpr qsizetype longestInRule = 512;
    const bool fitsRule = !name.contains(u'\'') && name.toUtf8().size() <= longestInRule;
    return {QString(),
            busText(BusNames::objectPath),
            busText(BusNames::notificationInterface),
            QString::fromLatin1(kind.member),
            fitsRule ? QStringList{name} : QStringList(),
            QString::fromLatin1(kind.signature)};
}

Subscription connect(const Signal& kind, std::string_view name,
                     std::function<void(const QDBusMessage&)> deliver) {
    const Bus bus = Bus::session();
    const auto connection = bus.connection();
    if (!connection)
        return {};
    const QString wanted = busText(name);
    Subscription subscription = bus.subscribe(
        matchOf(kind, wanted), [wanted, deliver = std::move(deliver)](const QDBusMessage& message) {
            if (const QList<QVariant> arguments = message.arguments();
                !arguments.isEmpty() && arguments.front().toString() == wanted)
                deliver(message);
        });
    if (!subscription) {
        log.error("could not observe the notification %{public}s: %{public}s", std::string(name),
                  connection->lastError().message().toStdString());
        return {};
    }
    // The match rule travels without an answer: once the bus has answered after it, it holds.
    roundTrip(bus);
    return subscription;
}

QVariant toVariant(const NotificationValue& value) {
    return std::visit(
        []<class T>(const T& content) {
            if constexpr (std::same_as<T, std::string>)
                return QVariant(QString::fromStdString(content));
            else if constexpr (std::same_as<T, std::int64_t>)
                return QVariant(qlonglong{content});
            else
                return QVariant(content);
        },
        value);
}

std::optional<NotificationValue> fromVariant(const QVariant& value) {
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return std::int64_t{value.toLongLong()};
    case QMetaType::ULongLong:
        if (const qulonglong number = value.toULongLong(); number <= qulonglong{INT64_MAX})
            return static_cast<std::int64_t>(number);
        return std::nullopt;
    case QMetaType::Double:
        return value.toDouble();
    case QMetaType::QString:
        return value.toString().toStdString();
    default:
        return std::nullopt;
    }
}

NotificationInfo userInfoOf(const QDBusMessage& message) {
    NotificationInfo info;
    const QList<QVariant> arguments = message.arguments();
    if (arguments.size() < 2)
        return info;
    const QVariant& second = arguments[1];
    const QVariantMap map = second.canConvert<QDBusArgument>()
                                ? qdbus_cast<QVariantMap>(second.value<QDBusArgument>())
                                : second.toMap();
    for (auto entry = map.begin(); entry != map.end(); ++entry)
        if (auto value = fromVariant(entry.value()))
            info.emplace(entry.key().toStdString(), std::move(*value));
    return info;
}

} // namespace

void DarwinNotifications::post(std::string_view name) {
    send(darwin, {busText(name)});
}

Subscription DarwinNotifications::observe(std::string_view name, std::function<void()> callback) {
    return connect(darwin, name, [callback = std::move(callback)](const QDBusMessage&) { callback(); });
}

void DistributedNotifications::post(std::string_view name, const NotificationInfo& userInfo) {
    QVariantMap map;
    for (const auto& [key, value] : userInfo)
        map.insert(QString::fromStdString(key), toVariant(value));
    send(distributed, {busText(name), map});
}

Subscription DistributedNotifications::observe(std::string_view name,
                                               std::function<void(const NotificationInfo&)> callback) {
    return connect(distributed, name, [callback = std::move(callback)](const QDBusMessage& message) {
        callback(userInfoOf(message));
    });
}

} // namespace lyrewave
