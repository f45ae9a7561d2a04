#include "Platform/UI/ReducedMotion.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>

namespace lyrewave {

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearance = QStringLiteral("org.freedesktop.appearance");
const QString gnomeInterface = QStringLiteral("org.gnome.desktop.interface");
const QString reducedMotionKey = QStringLiteral("reduced-motion");
const QString animationsKey = QStringLiteral("enable-animations");
const QString settingChangedSignal = QStringLiteral("SettingChanged");

/// Older portals wrap the value in a second variant.
[[nodiscard]] QVariant unwrapped(QVariant value) {
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

} // namespace

class ReducedMotion::Listener : public QObject {
    Q_OBJECT

public:
    Listener(ReducedMotion& owner, QDBusConnection bus) : owner_(owner), bus_(std::move(bus)) {
        bus_.connect(portalService, portalPath, settingsInterface, settingChangedSignal, this,
                     SLOT(settingChanged(QDBusMessage)));
        readAll();
        // A portal that starts after us, or again, is read as it appears.
        QObject::connect(&watcher_, &QDBusServiceWatcher::serviceRegistered, this, [this] { readAll(); });
    }

    ~Listener() override {
        bus_.disconnect(portalService, portalPath, settingsInterface, settingChangedSignal, this,
                        SLOT(settingChanged(QDBusMessage)));
    }

public Q_SLOTS:
    void settingChanged(const QDBusMessage& message) {
        const QList<QVariant> arguments = message.arguments();
        if (arguments.size() == 3)
            take(arguments.at(0).toString(), arguments.at(1).toString(), arguments.at(2));
    }

private:
    void readAll() {
        read(appearance, reducedMotionKey);
        read(gnomeInterface, animationsKey);
    }

    void read(const QString& space, const QString& key, const QString& method = QStringLiteral("ReadOne")) {
        const QDBusPendingCall call = bus_.asyncCall(
            QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface, method)
            << space << key);
        auto* watcher = new QDBusPendingCallWatcher(call, this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this,
                [this, space, key, method](QDBusPendingCallWatcher* finished) {
                    finished->deleteLater();
                    const QDBusMessage reply = finished->reply();
                    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
                        take(space, key, reply.arguments().constFirst());
                    // ReadOne is the current method; portals older than it only have Read.
                    else if (method != QStringLiteral("Read") &&
                             reply.errorName() == QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"))
                        read(space, key, QStringLiteral("Read"));
                });
    }

    void take(const QString& space, const QString& key, const QVariant& raw) {
        const QVariant value = unwrapped(raw);
        if (space == appearance && key == reducedMotionKey)
            owner_.appearance_ = value.toUInt() == 1;
        else if (space == gnomeInterface && key == animationsKey)
            owner_.gnome_ = !value.toBool();
        else
            return;
        owner_.settle();
    }

    ReducedMotion& owner_;
    QDBusConnection bus_;
    QDBusServiceWatcher watcher_{portalService, bus_, QDBusServiceWatcher::WatchForRegistration};
};

ReducedMotion& ReducedMotion::shared() {
    // Never destroyed: at exit the bus connection is gone before any static would be.
    static auto* const instance = new ReducedMotion(QDBusConnection::sessionBus());
    return *instance;
}

ReducedMotion::ReducedMotion(const QDBusConnection& bus) {
    if (bus.isConnected())
        listener_ = std::make_unique<Listener>(*this, bus);
}

ReducedMotion::~ReducedMotion() = default;

void ReducedMotion::settle() {
    // The desktop-wide key speaks for the user whenever a portal offers it.
    requested_.set(appearance_.value_or(gnome_.value_or(false)));
}

} // namespace lyrewave

#include "ReducedMotion.moc"
