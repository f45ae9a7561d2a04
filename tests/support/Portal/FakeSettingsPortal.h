#pragma once

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QVariant>

#include <map>

namespace lyrewave::test {

/// The desktop's settings portal, played on the private session bus from a connection of its own, so that
/// the code under test reads it as it would read the real one.
class FakeSettingsPortal : public QDBusVirtualObject {
public:
    using Settings = std::map<std::pair<QString, QString>, QVariant>;

    /// `modern`: answers ReadOne; otherwise only the older Read, with its doubly wrapped value.
    explicit FakeSettingsPortal(Settings settings, bool modern = true);
    ~FakeSettingsPortal() override;

    /// Changes a setting and announces it.
    void change(const QString& space, const QString& key, const QVariant& value);

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    QDBusConnection bus_;
    Settings settings_;
    bool modern_;
};

/// The keys that say whether the user wants less motion.
inline const std::pair<QString, QString> reducedMotionSetting{QStringLiteral("org.freedesktop.appearance"),
                                                              QStringLiteral("reduced-motion")};
inline const std::pair<QString, QString> gnomeAnimationsSetting{QStringLiteral("org.gnome.desktop.interface"),
                                                                QStringLiteral("enable-animations")};

} // namespace lyrewave::test
