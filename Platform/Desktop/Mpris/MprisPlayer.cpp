#include "Platform/Desktop/Mpris/MprisPlayer.h"

#include "Platform/Async/Spawn.h"
#include "Platform/Desktop/Bus/Bus.h"
#include "Platform/Desktop/Mpris/MprisConversion.h"
#include "Platform/Desktop/Mpris/MprisNames.h"
#include "Platform/Log/Logger.h"

#include <QDBusVariant>

#include <algorithm>
#include <deque>

namespace lyrewave {

using namespace MprisConversion;

namespace {

const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const std::string playerInterface(MprisNames::playerInterface);
constexpr Logger log = platformLogger("MPRIS");

QDBusMessage request(const std::string& busName, const QString& interface, const QString& method,
                     const QVariantList& arguments = {}) {
    return busMethodCall(QString::fromStdString(busName), busText(MprisNames::objectPath), interface, method,
                         arguments);
}

QDBusMessage getRequest(const std::string& busName, const std::string& interface,
                        const std::string& property) {
    return request(busName, propertiesInterface, QStringLiteral("Get"),
                   {QString::fromStdString(interface), QString::fromStdString(property)});
}

QDBusMessage getAllRequest(const std::string& busName, const std::string& interface) {
    return request(busName, propertiesInterface, QStringLiteral("GetAll"),
                   {QString::fromStdString(interface)});
}

QDBusMessage setRequest(const std::string& busName, const std::string& interface, const std::string& property,
                        const MprisValue& value) {
    return request(busName, propertiesInterface, QStringLiteral("Set"),
                   {QString::fromStdString(interface), QString::fromStdString(property),
                    QVariant::fromValue(QDBusVariant(toBus(value)))});
}

QDBusMessage methodRequest(const std::string& busName, const std::string& interface,
                           const std::string& method, const MprisList& arguments) {
    QVariantList values;
    for (const MprisValue& argument : arguments)
        values.push_back(toBus(argument));
    return request(busName, QString::fromStdString(interface), QString::fromStdString(method), values);
}

QDBusMessage pingRequest(const std::string& busName) {
    return request(busName, QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping"));
}

MprisValue firstValue(const QDBusMessage& reply) {
    check(reply);
    const QVariantList arguments = reply.arguments();
    return arguments.isEmpty() ? MprisValue() : fromBus(arguments.constFirst());
}

MprisMap firstMap(const QDBusMessage& reply) {
    MprisValue value = firstValue(reply);
    if (auto* map = std::get_if<MprisMap>(&value.content))
        return std::move(*map);
    return {};
}

MprisList allValues(const QDBusMessage& reply) {
    MprisList values;
    check(reply);
    for (const QVariant& argument : reply.arguments())
        values.push_back(fromBus(argument));
    return values;
}

// The awaited forms build their request at once, so that their tasks need nothing of the player.

Task<MprisValue> valueOf(Task<QDBusMessage> reply) {
    co_return firstValue(co_await std::move(reply));
}

Task<MprisMap> mapOf(Task<QDBusMessage> reply) {
    co_return firstMap(co_await std::move(reply));
}

Task<MprisList> valuesOf(Task<QDBusMessage> reply) {
    co_return allValues(co_await std::move(reply));
}

Task<> success(Task<QDBusMessage> reply) {
    check(co_await std::move(reply));
}

std::vector<std::string> textsOf(const QVariant& value) {
    return fromBus(value).texts().value_or(std::vector<std::string>());
}

/// Follows one player's owner, and its signals from that owner alone.
class Observation {
public:
    Observation(std::string interface, MprisPlayer::Observer observer)
        : interface_(std::move(interface)), observer_(std::move(observer)) {}

    void start(const std::string& busName) {
        owner_ = bus_.watchName(QString::fromStdString(busName), [this](const NameOwner& change) {
            follow(change.owner);
            if (observer_.onOwner)
                observer_.onOwner(change.owner.toStdString());
        });
    }

private:
    void follow(const QString& owner) {
        changes_.reset();
        if (owner.isEmpty())
            return;
        // The unique name: the bus delivers what that one connection sends, whoever else uses the path.
        changes_ = bus_.subscribe({owner,
                                   busText(MprisNames::objectPath),
                                   propertiesInterface,
                                   QStringLiteral("PropertiesChanged"),
                                   {QString::fromStdString(interface_)},
                                   QStringLiteral("sa{sv}as")},
                                  [this](const QDBusMessage& message) {
                                      const QVariantList arguments = message.arguments();
                                      if (arguments.size() != 3 || !observer_.onChange)
                                          return;
                                      MprisValue changed = fromBus(arguments[1]);
                                      const MprisMap* map = changed.map();
                                      observer_.onChange({arguments[0].toString().toStdString(),
                                                          map ? *map : MprisMap(), textsOf(arguments[2])});
                                  });
    }

    Bus bus_ = Bus::session();
    std::string interface_;
    MprisPlayer::Observer observer_;
    Subscription changes_;
    Subscription owner_;
};

/// Keeps a player's Player properties from its signals, and tells each change of what it plays.
///
/// The properties are read once when the name gains an owner, and again for each property that a signal
/// names without its value. Reads take turns with the signals: a signal that comes while one is under way
/// waits for it, so that every signal is handled whole and told in the order in which it came.
class PlaybackFollower {
public:
    PlaybackFollower(const MprisPlayer& player, std::function<void(const MprisPlayback&)> onChange,
                     bool tellsFirstReading)
        : player_(player), onChange_(std::move(onChange)), tellsFirstReading_(tellsFirstReading) {
        observation_ = player_.observe(playerInterface,
                                       {.onOwner = [this](const std::string& owner) { ownerChanged(owner); },
                                        .onChange = [this](const MprisChange& change) { changed(change); }});
    }

private:
    void ownerChanged(const std::string& owner) {
        reading_.reset();
        isReading_ = false;
        waiting_.clear();
        properties_.clear();
        if (owner.empty())
            return;
        isSeeding_ = true;
        read();
    }

    void changed(const MprisChange& change) {
        if (!isReading_ && change.invalidated.empty()) {
            take(change);
            return;
        }
        waiting_.push_back(change);
        if (!isReading_)
            read();
    }

    /// Reads, first the whole seed when the owner is new, then what each waiting signal left out, and
    /// takes the signals in turn.
    void read() {
        isReading_ = true;
        reading_ = spawn(mainExecutor(), [this, player = player_]() -> Task<> {
            if (std::exchange(isSeeding_, false)) {
                try {
                    properties_ = co_await player.getAll(playerInterface);
                    if (std::exchange(tellsFirstReading_, false))
                        tell();
                } catch (const MprisError& error) {
                    // It goes on from what the signals tell.
                    log.debug("Cannot read the player's properties: %s", std::string(error.what()));
                }
            }
            while (!waiting_.empty()) {
                MprisChange change = std::move(waiting_.front());
                waiting_.pop_front();
                for (const std::string& property : change.invalidated) {
                    try {
                        change.changed.insert_or_assign(property,
                                                        co_await player.get(playerInterface, property));
                    } catch (const MprisError&) {
                        properties_.erase(property);
                    }
                }
                take(change);
            }
            isReading_ = false;
        });
    }

    /// Merges what the signal, and the reads that it asked for, brought; tells it when it is about what
    /// plays.
    void take(const MprisChange& change) {
        for (const auto& [property, value] : change.changed)
            properties_.insert_or_assign(property, value);
        const auto matters = [](const std::string& property) {
            return property == "Metadata" || property == "PlaybackStatus";
        };
        if (std::ranges::any_of(change.changed, [&](const auto& entry) { return matters(entry.first); }) ||
            std::ranges::any_of(change.invalidated, matters))
            tell();
    }

    void tell() const {
        MprisPlayback playback;
        if (const auto status = properties_.find("PlaybackStatus"); status != properties_.end())
            playback.status = status->second.text();
        if (const auto metadata = properties_.find("Metadata"); metadata != properties_.end())
            if (const MprisMap* map = metadata->second.map())
                playback.metadata = MprisMetadata::from(*map);
        onChange_(playback);
    }

    MprisPlayer player_;
    std::function<void(const MprisPlayback&)> onChange_;
    bool tellsFirstReading_;
    MprisMap properties_;
    /// The signals that came while a read was under way, oldest first.
    std::deque<MprisChange> waiting_;
    bool isSeeding_ = false;
    bool isReading_ = false;
    Subscription observation_;
    /// Last, so that it ends first.
    ScopedTask reading_;
};

} // namespace

MprisPlayer::MprisPlayer(std::string busName, Duration callTimeout)
    : busName_(std::move(busName)), callTimeout_(callTimeout) {}

Task<MprisValue> MprisPlayer::get(std::string interface, std::string property) const {
    return valueOf(Bus::session().call(getRequest(busName_, interface, property), callTimeout_));
}

MprisValue MprisPlayer::getAndWait(const std::string& interface, const std::string& property) const {
    return firstValue(Bus::session().callAndWait(getRequest(busName_, interface, property), callTimeout_));
}

Task<MprisMap> MprisPlayer::getAll(std::string interface) const {
    return mapOf(Bus::session().call(getAllRequest(busName_, interface), callTimeout_));
}

MprisMap MprisPlayer::getAllAndWait(const std::string& interface) const {
    return firstMap(Bus::session().callAndWait(getAllRequest(busName_, interface), callTimeout_));
}

Task<> MprisPlayer::set(std::string interface, std::string property, MprisValue value) const {
    return success(Bus::session().call(setRequest(busName_, interface, property, value), callTimeout_));
}

void MprisPlayer::setAndWait(const std::string& interface, const std::string& property,
                             const MprisValue& value) const {
    check(Bus::session().callAndWait(setRequest(busName_, interface, property, value), callTimeout_));
}

Task<MprisList> MprisPlayer::call(std::string interface, std::string method, MprisList arguments) const {
    return valuesOf(Bus::session().call(methodRequest(busName_, interface, method, arguments), callTimeout_));
}

MprisList MprisPlayer::callAndWait(const std::string& interface, const std::string& method,
                                   const MprisList& arguments) const {
    return allValues(
        Bus::session().callAndWait(methodRequest(busName_, interface, method, arguments), callTimeout_));
}

Task<> MprisPlayer::ping() const {
    return success(Bus::session().call(pingRequest(busName_), callTimeout_));
}

void MprisPlayer::pingAndWait() const {
    check(Bus::session().callAndWait(pingRequest(busName_), callTimeout_));
}

Subscription MprisPlayer::observe(std::string interface, Observer observer) const {
    auto observation = std::make_unique<Observation>(std::move(interface), std::move(observer));
    observation->start(busName_);
    return Subscription([observation = std::move(observation)]() mutable { observation.reset(); });
}

Subscription MprisPlayer::followPlayback(std::function<void(const MprisPlayback&)> onChange,
                                         bool tellsFirstReading) const {
    auto follower = std::make_unique<PlaybackFollower>(*this, std::move(onChange), tellsFirstReading);
    return Subscription([follower = std::move(follower)]() mutable { follower.reset(); });
}

} // namespace lyrewave
