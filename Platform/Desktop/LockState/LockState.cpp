/*
 * Combines what the login service on the system bus and several screen savers on the session bus
 * say about the lock into one state, and tells an observer when it changes. Each source subscribes
 * to its service's signals, then reads the present value with blocking calls in its constructor;
 * later reads are asynchronous. A new value goes through Source::set to Implementation::changed,
 * which combines all sources and sends the notices. The observer also hears of a wake from sleep,
 * which comes from the login service alone.
 */
#include "Platform/Desktop/LockState/LockState.h"

#include "Platform/Async/Spawn.h"
#include "Platform/Desktop/Bus/Bus.h"
#include "Platform/Log/Logger.h"

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QTimer>

#include <algorithm>
#include <vector>

#include <unistd.h>

namespace lyrewave {
namespace {

constexpr Logger log = platformLogger("lock state");

struct ScreenSaverService {
    const char* service;
    const char* path;
    const char* interface;
};

// Each entry gets a source of its own, whether or not its service runs; one without an owner
// counts as unlocked until an owner appears.
constexpr ScreenSaverService screenSavers[] = {
    {"org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver"},
    {"org.cinnamon.ScreenSaver", "/org/cinnamon/ScreenSaver", "org.cinnamon.ScreenSaver"},
    {"org.mate.ScreenSaver", "/org/mate/ScreenSaver", "org.mate.ScreenSaver"},
    {"org.xfce.ScreenSaver", "/org/xfce/ScreenSaver", "org.xfce.ScreenSaver"},
};

const QString login = QStringLiteral("org.freedesktop.login1");
const QString managerPath = QStringLiteral("/org/freedesktop/login1");
const QString managerInterface = QStringLiteral("org.freedesktop.login1.Manager");
const QString sessionInterface = QStringLiteral("org.freedesktop.login1.Session");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString lockedHint = QStringLiteral("LockedHint");

/// A service that hangs costs the program no more than this, once.
constexpr Duration callTimeout = 1s;

QDBusMessage lockedHintCall(const QString& session) {
    return busMethodCall(login, session, propertiesInterface, QStringLiteral("Get"),
                         {sessionInterface, lockedHint});
}

QDBusMessage sessionCall() {
    // "auto": the caller's own session, else the user's graphical one.
    return busMethodCall(login, managerPath, managerInterface, QStringLiteral("GetSession"),
                         {QStringLiteral("auto")});
}

// Properties.Get wraps its value in a variant, while `ActiveChanged` and `GetActive` carry a plain
// boolean; both forms are taken. The type is checked because toBool would also convert others: an
// integer 1 gives nothing here, not true.
std::optional<bool> boolean(const QVariant& value) {
    const QVariant plain = value.canConvert<QDBusVariant>() ? value.value<QDBusVariant>().variant() : value;
    if (plain.metaType() != QMetaType::fromType<bool>())
        return std::nullopt;
    return plain.toBool();
}

// The type is checked first because an error message can have arguments too, its text for one.
std::optional<bool> firstBoolean(const QDBusMessage& message) {
    if (message.type() == QDBusMessage::ErrorMessage || message.arguments().isEmpty())
        return std::nullopt;
    return boolean(message.arguments().constFirst());
}

/// The owner of the name now, or empty.
QString ownerOf(const Bus& bus, const QString& service) {
    const QDBusMessage reply = bus.callAndWait(
        busMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetNameOwner"), {service}),
        callTimeout);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return reply.arguments().constFirst().toString();
}

/// One service's word on the lock. A reply that comes after its owner changed, or after a signal that
/// said more recently what the reply would say, is dropped.
class Source {
public:
    Source(Bus bus, const QString& service, std::function<void()> onChange)
        : bus_(std::move(bus)), onChange_(std::move(onChange)) {
        // follow compares later reports with this owner, so it has to be known before follow is
        // called.
        if (bus_.connection())
            owner_ = ownerOf(bus_, service);
    }
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;
    // The reply callbacks capture the source, so none may run after it is gone.
    virtual ~Source() { forgetPendingReplies(); }

    [[nodiscard]] bool isLocked() const { return isLocked_; }

protected:
    // Stores the value before it calls back, because the callback reads isLocked of all sources.
    // Setting the same value again is silent.
    void set(bool isLocked) {
        if (std::exchange(isLocked_, isLocked) != isLocked)
            onChange_();
    }

    /// Calls back with the reply unless the replies were forgotten meanwhile or the source is gone.
    void ask(QDBusMessage message, std::function<void(const QDBusMessage&)> onReply) {
        // Handles of finished calls are dropped here, so the list does not grow with each call.
        std::erase_if(asks_, [](const TaskHandle<>& ask) { return ask.isFinished(); });
        asks_.push_back(
            spawn(mainExecutor(), [bus = bus_, message, onReply = std::move(onReply)]() -> Task<> {
                onReply(co_await bus.call(message, callTimeout));
            }));
    }

    void forgetPendingReplies() {
        for (const TaskHandle<>& ask : std::exchange(asks_, {}))
            ask.cancel();
    }

    /// Follows the owner of the service's name; `onOwner` hears each new owner, empty when it leaves,
    /// but not the one that it had when the source was made.
    void follow(const QString& service, std::function<void(const QString&)> onOwner) {
        // The exchange filters repeats: with `:1.7` as the known owner, a report of `:1.7` is
        // ignored, while `:1.9` or an empty name is passed on.
        watch_ = bus_.watchName(service, [this, onOwner = std::move(onOwner)](const NameOwner& change) {
            if (std::exchange(owner_, change.owner) != change.owner)
                onOwner(change.owner);
        });
    }

    [[nodiscard]] bool hasOwner() const { return !owner_.isEmpty(); }

    Bus bus_;

private:
    std::function<void()> onChange_;
    bool isLocked_ = false;
    QString owner_;
    std::vector<TaskHandle<>> asks_;
    Subscription watch_;
};

class ScreenSaverSource final : public Source {
public:
    ScreenSaverSource(Bus bus, const ScreenSaverService& service, std::function<void()> onChange)
        : Source(std::move(bus), QString::fromLatin1(service.service), std::move(onChange)),
          service_(service) {
        // The signal is subscribed to before the first read at the end of this constructor, so a
        // change between the two is not missed.
        activeChanged_ =
            bus_.subscribe({QString::fromLatin1(service_.service), QString::fromLatin1(service_.path),
                            QString::fromLatin1(service_.interface), QStringLiteral("ActiveChanged")},
                           [this](const QDBusMessage& message) {
                               // The signal is newer than any reply still on its way, so those are
                               // dropped before the value is set. A signal without a boolean
                               // changes nothing.
                               if (const auto isActive = firstBoolean(message)) {
                                   forgetPendingReplies();
                                   set(*isActive);
                               }
                           });
        // A new owner knows nothing of the old one's lock, and a departed one can no longer report
        // an unlock. So the old replies are dropped and the state falls back to unlocked until the
        // new owner answers; an error also counts as unlocked.
        follow(QString::fromLatin1(service_.service), [this](const QString& owner) {
            forgetPendingReplies();
            set(false);
            if (!owner.isEmpty())
                ask(activeCall(),
                    [this](const QDBusMessage& reply) { set(firstBoolean(reply).value_or(false)); });
        });
        if (hasOwner())
            set(firstBoolean(bus_.callAndWait(activeCall(), callTimeout)).value_or(false));
    }

private:
    [[nodiscard]] QDBusMessage activeCall() const {
        return busMethodCall(QString::fromLatin1(service_.service), QString::fromLatin1(service_.path),
                             QString::fromLatin1(service_.interface), QStringLiteral("GetActive"));
    }

    ScreenSaverService service_;
    Subscription activeChanged_;
};

class LoginSource final : public Source {
public:
    LoginSource(Bus bus, std::function<void()> onChange, std::function<void()> onWake)
        : Source(std::move(bus), login, std::move(onChange)) {
        prepareForSleep_ =
            bus_.subscribe({login, managerPath, managerInterface, QStringLiteral("PrepareForSleep")},
                           [onWake = std::move(onWake)](const QDBusMessage& message) {
                               // The service sends true before sleep and false after it. Comparing
                               // the optional with false matters: a message without a boolean is
                               // not equal to false and wakes nothing, whereas
                               // `!firstBoolean(message)` would take it for a wake.
                               if (firstBoolean(message) == false)
                                   onWake();
                           });
        follow(login, [this](const QString& owner) {
            forgetPendingReplies();
            // The session path came from the old owner, so its subscription ends here and the new
            // owner is asked for the path again, then for the hint.
            followSession({});
            set(false);
            if (!owner.isEmpty())
                ask(sessionCall(), [this](const QDBusMessage& reply) {
                    followSession(sessionOf(reply));
                    if (!session_.isEmpty())
                        ask(lockedHintCall(session_),
                            [this](const QDBusMessage& hint) { set(firstBoolean(hint).value_or(false)); });
                });
        });
        if (!hasOwner())
            return;
        // The same order as for a new owner: follow the session first, then read its hint, so that
        // a change after the read still arrives as a signal.
        followSession(sessionOf(bus_.callAndWait(sessionCall(), callTimeout)));
        if (!session_.isEmpty())
            set(firstBoolean(bus_.callAndWait(lockedHintCall(session_), callTimeout)).value_or(false));
    }

private:
    // An error gives an empty path, which followSession takes as no session.
    static QString sessionOf(const QDBusMessage& reply) {
        if (reply.type() == QDBusMessage::ErrorMessage || reply.arguments().isEmpty())
            return {};
        return reply.arguments().constFirst().value<QDBusObjectPath>().path();
    }

    // Replaces the subscription to the previous session; an empty path only ends it.
    void followSession(const QString& session) {
        session_ = session;
        propertiesChanged_.reset();
        if (!session_.isEmpty())
            propertiesChanged_ =
                bus_.subscribe({login, session_, propertiesInterface, QStringLiteral("PropertiesChanged")},
                               [this](const QDBusMessage& message) { propertiesChanged(message); });
    }

    void propertiesChanged(const QDBusMessage& message) {
        const QVariantList arguments = message.arguments();
        // The arguments are the interface, the changed values and the names of properties that
        // changed without their value. Other interfaces of the object use this signal too.
        if (arguments.size() < 3 || arguments[0].toString() != sessionInterface)
            return;
        const auto changed = qdbus_cast<QVariantMap>(arguments[1]);
        if (const auto found = changed.find(lockedHint); found != changed.end()) {
            if (const auto isLocked = boolean(*found)) {
                forgetPendingReplies();
                set(*isLocked);
            }
        } else if (qdbus_cast<QStringList>(arguments[2]).contains(lockedHint)) {
            // The service announced a change but not the value, so it is asked for. If that fails,
            // the last known value stays, unlike after an owner change, where unlocked is assumed.
            ask(lockedHintCall(session_),
                [this](const QDBusMessage& hint) { set(firstBoolean(hint).value_or(isLocked())); });
        }
    }

    QString session_;
    Subscription prepareForSleep_;
    Subscription propertiesChanged_;
};

} // namespace

std::string_view nameOf(LockNotice notice) {
    switch (notice) {
    case LockNotice::locked:
        return "com.apple.screenIsLocked";
    case LockNotice::lockUIShown:
        return "com.apple.screenLockUIIsShown";
    case LockNotice::lockUIHidden:
        return "com.apple.screenLockUIIsHidden";
    case LockNotice::unlocked:
        return "com.apple.screenIsUnlocked";
    }
    // Reached only by a value that no case names.
    return {};
}

struct LockState::Implementation {
    explicit Implementation(Observer observer) : observer(std::move(observer)) {}

    void start() {
        auto onChange = [this] { changed(); };
        const Bus system = Bus::system();
        const Bus session = Bus::session();
        const bool hasSystem = system.connection().has_value();
        const bool hasSession = session.connection().has_value();
        if (hasSystem)
            sources.push_back(std::make_unique<LoginSource>(system, onChange, [this] {
                if (observer.onWake)
                    observer.onWake();
            }));
        if (hasSession)
            for (const ScreenSaverService& service : screenSavers)
                sources.push_back(std::make_unique<ScreenSaverSource>(session, service, onChange));
        if (!hasSystem && !hasSession)
            log.error("no bus to learn the lock state from");

        // Until here changed returns at once: a source that finds the lock set calls it from its
        // own constructor, before it is in `sources`, and combined would miss it. The state is
        // therefore taken once, when all sources exist.
        isStarting = false;
        isLocked = combined();
        // A lock found at the start is told as shown only, not as a fresh lock, and from the event
        // loop, so the observer is not called while the LockState is still being constructed.
        if (isLocked)
            QTimer::singleShot(0, &context, [this] { tell(LockNotice::lockUIShown); });
    }

    // One locked source is enough: if a screen saver reports unlocked while the login session is
    // still locked, the result stays true. Without sources it is false.
    [[nodiscard]] bool combined() const {
        return std::ranges::any_of(sources, [](const auto& source) { return source->isLocked(); });
    }

    void changed() {
        if (isStarting || std::exchange(isLocked, combined()) == isLocked)
            return;
        // Unlocking mirrors locking: `locked` then `lockUIShown`, `lockUIHidden` then `unlocked`.
        if (isLocked) {
            tell(LockNotice::locked);
            tell(LockNotice::lockUIShown);
        } else {
            tell(LockNotice::lockUIHidden);
            tell(LockNotice::unlocked);
        }
    }

    void tell(LockNotice notice) const {
        if (observer.onNotice)
            observer.onNotice(notice);
    }

    // Declared before the sources, so it outlives them and their callbacks.
    Observer observer;
    // Destroyed first: nothing queued for it runs once the rest is gone.
    std::vector<std::unique_ptr<Source>> sources;
    bool isStarting = true;
    bool isLocked = false;
    // Has to stay the last member: the timer in start is bound to it, and its destruction cancels
    // a notice that has not run yet.
    QObject context;
};

LockState::LockState(Observer observer)
    : implementation_(std::make_unique<Implementation>(std::move(observer))) {
    implementation_->start();
}

// Defined here because unique_ptr needs the complete Implementation to delete it.
LockState::~LockState() = default;

bool LockState::isLocked() const {
    return implementation_->isLocked;
}

// Builds a whole LockState for one answer, so it blocks for the first reads of every source. The
// observer is empty, and a queued first notice dies with the temporary.
bool LockState::isLockedNow() {
    return LockState({}).isLocked();
}

} // namespace lyrewave
