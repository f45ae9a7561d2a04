#include "Platform/UI/ReducedMotion.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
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
        bus_.connect(portalService, portalPath, settingsInterface, QStringLiteral("SettingChanged"), this,
                     SLOT(settingChanged(QString, QString, QDBusVariant)));
        read(appearance, reducedMotionKey);
        read(gnomeInterface, animationsKey);
    }

    ~Listener() override {
        bus_.disconnect(portalService, portalPath, settingsInterface, QStringLiteral("SettingChanged"), this,
                        SLOT(settingChanged(QString, QString, QDBusVariant)));
    }

public Q_SLOTS:
    void settingChanged(const QString& space, const QString& key, const QDBusVariant& value) {
        take(space, key, value.variant());
    }

private:
    void read(const QString& space, const QString& key) {
        // ReadOne is the current method; portals older than it only have Read.
        auto call = [&](const QString& method) {
            return bus_.asyncCall(
                QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface, method)
                << space << key);
        };
        auto* watcher = new QDBusPendingCallWatcher(call(QStringLiteral("ReadOne")), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, space, key, call](auto* finished) {
            finished->deleteLater();
            const QDBusMessage reply = finished->reply();
            if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
                take(space, key, reply.arguments().constFirst());
                return;
            }
            if (reply.errorName() != QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"))
                return;
            auto* fallback = new QDBusPendingCallWatcher(call(QStringLiteral("Read")), this);
            connect(fallback, &QDBusPendingCallWatcher::finished, this, [this, space, key](auto* done) {
                done->deleteLater();
                const QDBusMessage answer = done->reply();
                if (answer.type() == QDBusMessage::ReplyMessage && !answer.arguments().isEmpty())
                    take(space, key, answer.arguments().constFirst());
            });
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
};

ReducedMotion& ReducedMotion::shared() {
    static ReducedMotion instance(QDBusConnection::sessionBus());
    return instance;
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
