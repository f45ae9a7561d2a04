#include "Platform/UI/ReducedMotion.h"
#include "tests/support/Waiting.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <gmock/gmock.h>

#include <map>

namespace lyrewave::test {
namespace {

const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString path = QStringLiteral("/org/freedesktop/portal/desktop");
const QString interface = QStringLiteral("org.freedesktop.portal.Settings");

/// A settings portal of our own on the private session bus, on a connection apart from the one read.
class FakePortal : public QDBusVirtualObject {
public:
    /// `modern`: answers ReadOne; otherwise only the older Read, with its doubly wrapped value.
    explicit FakePortal(std::map<std::pair<QString, QString>, QVariant> settings, bool modern = true)
        : bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("portal"))),
          settings_(std::move(settings)),
          modern_(modern) {
        EXPECT_TRUE(bus_.registerVirtualObject(path, this));
        EXPECT_TRUE(bus_.registerService(service));
    }
    ~FakePortal() override {
        bus_.unregisterService(service);
        bus_.unregisterObject(path);
        QDBusConnection::disconnectFromBus(QStringLiteral("portal"));
    }

    void change(const QString& space, const QString& key, const QVariant& value) {
        settings_[{space, key}] = value;
        QDBusMessage signal = QDBusMessage::createSignal(path, interface, QStringLiteral("SettingChanged"));
        signal << space << key << QVariant::fromValue(QDBusVariant(value));
        bus_.send(signal);
    }

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        const bool readOne = message.member() == QStringLiteral("ReadOne");
        if (message.interface() != interface || (readOne && !modern_) ||
            (!readOne && message.member() != QStringLiteral("Read"))) {
            connection.send(
                message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"),
                                         QStringLiteral("no such method")));
            return true;
        }
        const auto found = settings_.find(
            {message.arguments().value(0).toString(), message.arguments().value(1).toString()});
        if (found == settings_.end()) {
            connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                                                     QStringLiteral("no such setting")));
            return true;
        }
        QVariant value = QVariant::fromValue(QDBusVariant(found->second));
        if (!readOne)
            value = QVariant::fromValue(QDBusVariant(value));
        connection.send(message.createReply(value));
        return true;
    }

private:
    QDBusConnection bus_;
    std::map<std::pair<QString, QString>, QVariant> settings_;
    bool modern_;
};

const std::pair appearance{QStringLiteral("org.freedesktop.appearance"), QStringLiteral("reduced-motion")};
const std::pair gnome{QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("enable-animations")};

TEST(ReducedMotion, FollowsTheDesktopWideSettingAndItsChanges) {
    FakePortal portal({{appearance, 1U}, {gnome, true}});
    const ReducedMotion motion(QDBusConnection::sessionBus());
    EXPECT_TRUE(waitUntil([&] { return motion.isRequested(); })) << "the desktop-wide key wins";
    portal.change(appearance.first, appearance.second, 0U);
    EXPECT_TRUE(waitUntil([&] { return !motion.isRequested(); }));
}

TEST(ReducedMotion, TakesGnomesAnimationsSwitchWhereTheDesktopWideKeyIsMissing) {
    FakePortal portal({{gnome, false}}, false);
    const ReducedMotion motion(QDBusConnection::sessionBus());
    EXPECT_TRUE(waitUntil([&] { return motion.isRequested(); }));
    portal.change(gnome.first, gnome.second, true);
    EXPECT_TRUE(waitUntil([&] { return !motion.isRequested(); }));
}

TEST(ReducedMotion, AllowsMotionWithoutAPortalAndNoticesOneThatComesLater) {
    const ReducedMotion motion(QDBusConnection::sessionBus());
    // A round trip to the bus, so that the reads have had their answers.
    (void)QDBusConnection::sessionBus().interface()->isServiceRegistered(service);
    EXPECT_FALSE(motion.isRequested());
    FakePortal portal({});
    portal.change(appearance.first, appearance.second, 1U);
    EXPECT_TRUE(waitUntil([&] { return motion.isRequested(); }));
}

TEST(ReducedMotion, AllowsMotionWithoutABus) {
    const ReducedMotion motion(QDBusConnection(QStringLiteral("none")));
    EXPECT_FALSE(motion.isRequested());
}

} // namespace
} // namespace lyrewave::test
