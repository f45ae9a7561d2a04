#include "Platform/Desktop/LockState/LockState.h"

#include "Platform/Desktop/LockState/SignalReceiver.h"
#include "Platform/Log/Logger.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QTimer>

#include <unistd.h>

namespace lyrewave {
namespace {

constexpr Logger log = platformLogger("lock state");

struct ScreenSaverService {
    const char* service;
    const char* path;
    const char* interface;
};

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
const QString receiveSlot = QStringLiteral("1receive(QDBusMessage)");

/// A service that hangs costs the program no more than this, once.
constexpr int callTimeout = 1000;

QDBusMessage methodCall(const QString& service, const QString& path, const QString& interface,
                        const QString& method, const QVariantList& arguments = {}) {
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    // Asking must not start a service that is not running.
    message.setAutoStartService(false);
    return message;
}

QDBusMessage lockedHintCall(const QString& session) {
    return methodCall(login, session, propertiesInterface, QStringLiteral("Get"),
                      {sessionInterface, lockedHint});
}

QDBusMessage sessionCall() {
    // "auto": the caller's own session, else the user's graphical one.
    return methodCall(login, managerPath, managerInterface, QStringLiteral("GetSession"),
                      {QStringLiteral("auto")});
}

std::optional<bool> boolean(const QVariant& value) {
    const QVariant plain = value.canConvert<QDBusVariant>() ? value.value<QDBusVariant>().variant() : value;
    if (plain.metaType() != QMetaType::fromType<bool>())
        return std::nullopt;
    return plain.toBool();
}

std::optional<bool> firstBoolean(const QDBusMessage& message) {
    if (message.type() == QDBusMessage::ErrorMessage || message.arguments().isEmpty())
        return std::nullopt;
    return boolean(message.arguments().constFirst());
}

bool isRegistered(const QDBusConnection& bus, const QString& service) {
    const QDBusConnectionInterface* names = bus.interface();
    return names && names->isServiceRegistered(service).value();
}

/// One service's word on the lock. Replies that come after its owner changed are dropped.
class Source {
public:
    explicit Source(std::function<void()> onChange) : onChange_(std::move(onChange)) {}
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;
    virtual ~Source() = default;

    [[nodiscard]] bool isLocked() const { return isLocked_; }

protected:
    void set(bool isLocked) {
        if (std::exchange(isLocked_, isLocked) != isLocked)
            onChange_();
    }

    /// Calls back with the reply unless the owner changed meanwhile or the source is gone.
    void ask(const QDBusConnection& bus, const QDBusMessage& message,
             std::function<void(const QDBusMessage&)> onReply) {
        auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(message, callTimeout), &context_);
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished,
                         [this, watcher, generation = generation_, onReply = std::move(onReply)] {
                             watcher->deleteLater();
                             if (generation == generation_)
                                 onReply(watcher->reply());
                         });
    }

    void forgetPendingReplies() { ++generation_; }

    QObject context_;

private:
    std::function<void()> onChange_;
    bool isLocked_ = false;
    std::uint64_t generation_ = 0;
};

class ScreenSaverSource final : public Source {
public:
    ScreenSaverSource(QDBusConnection bus, const ScreenSaverService& service, std::function<void()> onChange)
        : Source(std::move(onChange)),
          bus_(std::move(bus)),
          service_(service),
          watcher_(QString::fromLatin1(service.service), bus_, QDBusServiceWatcher::WatchForOwnerChange),
          receiver_([this](const QDBusMessage& message) {
              if (const auto isActive = firstBoolean(message))
                  set(*isActive);
          }) {
        bus_.connect(QString::fromLatin1(service_.service), QString::fromLatin1(service_.path),
                     QString::fromLatin1(service_.interface), QStringLiteral("ActiveChanged"), &receiver_,
                     qPrintable(receiveSlot));
        QObject::connect(&watcher_, &QDBusServiceWatcher::serviceOwnerChanged, &context_,
                         [this](const QString&, const QString&, const QString& owner) {
                             forgetPendingReplies();
                             set(false);
                             if (!owner.isEmpty())
                                 ask(bus_, activeCall(), [this](const QDBusMessage& reply) {
                                     set(firstBoolean(reply).value_or(false));
                                 });
                         });
        if (isRegistered(bus_, QString::fromLatin1(service_.service)))
            set(firstBoolean(bus_.call(activeCall(), QDBus::Block, callTimeout)).value_or(false));
    }

    ~ScreenSaverSource() override {
        bus_.disconnect(QString::fromLatin1(service_.service), QString::fromLatin1(service_.path),
                        QString::fromLatin1(service_.interface), QStringLiteral("ActiveChanged"), &receiver_,
                        qPrintable(receiveSlot));
    }

private:
    [[nodiscard]] QDBusMessage activeCall() const {
        return methodCall(QString::fromLatin1(service_.service), QString::fromLatin1(service_.path),
                          QString::fromLatin1(service_.interface), QStringLiteral("GetActive"));
    }

    QDBusConnection bus_;
    ScreenSaverService service_;
    QDBusServiceWatcher watcher_;
    SignalReceiver receiver_;
};

class LoginSource final : public Source {
public:
    LoginSource(QDBusConnection bus, std::function<void()> onChange, std::function<void()> onWake)
        : Source(std::move(onChange)),
          bus_(std::move(bus)),
          watcher_(login, bus_, QDBusServiceWatcher::WatchForOwnerChange),
          hintReceiver_([this](const QDBusMessage& message) { propertiesChanged(message); }),
          sleepReceiver_([onWake = std::move(onWake)](const QDBusMessage& message) {
              if (firstBoolean(message) == false)
                  onWake();
          }) {
        bus_.connect(login, managerPath, managerInterface, QStringLiteral("PrepareForSleep"), &sleepReceiver_,
                     qPrintable(receiveSlot));
        QObject::connect(&watcher_, &QDBusServiceWatcher::serviceOwnerChanged, &context_,
                         [this](const QString&, const QString&, const QString& owner) {
                             forgetPendingReplies();
                             follow({});
                             set(false);
                             if (!owner.isEmpty())
                                 ask(bus_, sessionCall(), [this](const QDBusMessage& reply) {
                                     follow(sessionOf(reply));
                                     if (!session_.isEmpty())
                                         ask(bus_, lockedHintCall(session_),
                                             [this](const QDBusMessage& hint) {
                                                 set(firstBoolean(hint).value_or(false));
                                             });
                                 });
                         });
        if (!isRegistered(bus_, login))
            return;
        follow(sessionOf(bus_.call(sessionCall(), QDBus::Block, callTimeout)));
        if (!session_.isEmpty())
            set(firstBoolean(bus_.call(lockedHintCall(session_), QDBus::Block, callTimeout)).value_or(false));
    }

    ~LoginSource() override {
        follow({});
        bus_.disconnect(login, managerPath, managerInterface, QStringLiteral("PrepareForSleep"),
                        &sleepReceiver_, qPrintable(receiveSlot));
    }

private:
    static QString sessionOf(const QDBusMessage& reply) {
        if (reply.type() == QDBusMessage::ErrorMessage || reply.arguments().isEmpty())
            return {};
        return reply.arguments().constFirst().value<QDBusObjectPath>().path();
    }

    void follow(const QString& session) {
        if (!session_.isEmpty())
            bus_.disconnect(login, session_, propertiesInterface, QStringLiteral("PropertiesChanged"),
                            &hintReceiver_, qPrintable(receiveSlot));
        session_ = session;
        if (!session_.isEmpty())
            bus_.connect(login, session_, propertiesInterface, QStringLiteral("PropertiesChanged"),
                         &hintReceiver_, qPrintable(receiveSlot));
    }

    void propertiesChanged(const QDBusMessage& message) {
        const QVariantList arguments = message.arguments();
        if (arguments.size() < 3 || arguments[0].toString() != sessionInterface)
            return;
        const auto changed = qdbus_cast<QVariantMap>(arguments[1]);
        if (const auto found = changed.find(lockedHint); found != changed.end()) {
            if (const auto isLocked = boolean(*found))
                set(*isLocked);
        } else if (qdbus_cast<QStringList>(arguments[2]).contains(lockedHint)) {
            ask(bus_, lockedHintCall(session_),
                [this](const QDBusMessage& hint) { set(firstBoolean(hint).value_or(isLocked())); });
        }
    }

    QDBusConnection bus_;
    QDBusServiceWatcher watcher_;
    SignalReceiver hintReceiver_;
    SignalReceiver sleepReceiver_;
    QString session_;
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
    return {};
}

struct LockState::Implementation {
    explicit Implementation(Observer observer) : observer(std::move(observer)) {}

    void start() {
        auto onChange = [this] { changed(); };
        const QDBusConnection system = QDBusConnection::systemBus();
        const QDBusConnection session = QDBusConnection::sessionBus();
        if (system.isConnected())
            sources.push_back(std::make_unique<LoginSource>(system, onChange, [this] {
                if (observer.onWake)
                    observer.onWake();
            }));
        if (session.isConnected())
            for (const ScreenSaverService& service : screenSavers)
                sources.push_back(std::make_unique<ScreenSaverSource>(session, service, onChange));
        if (!system.isConnected() && !session.isConnected())
            log.error("no bus to learn the lock state from");

        isStarting = false;
        isLocked = combined();
        if (isLocked)
            QTimer::singleShot(0, &context, [this] { tell(LockNotice::lockUIShown); });
    }

    [[nodiscard]] bool combined() const {
        return std::ranges::any_of(sources, [](const auto& source) { return source->isLocked(); });
    }

    void changed() {
        if (isStarting || std::exchange(isLocked, combined()) == isLocked)
            return;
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

    Observer observer;
    // Destroyed first: nothing queued for it runs once the rest is gone.
    std::vector<std::unique_ptr<Source>> sources;
    bool isStarting = true;
    bool isLocked = false;
    QObject context;
};

LockState::LockState(Observer observer)
    : implementation_(std::make_unique<Implementation>(std::move(observer))) {
    implementation_->start();
}

LockState::~LockState() = default;

bool LockState::isLocked() const {
    return implementation_->isLocked;
}

bool LockState::isLockedNow() {
    return LockState({}).isLocked();
}

} // namespace lyrewave
