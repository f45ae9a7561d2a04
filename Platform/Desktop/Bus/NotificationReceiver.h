#pragma once

// Internal to this folder.

#include <QDBusMessage>
#include <QObject>

#include <functional>

namespace lyrewave {

/// What Qt calls when a signal that matches its connection arrives: on the thread that made it.
class NotificationReceiver : public QObject {
    Q_OBJECT

public:
    explicit NotificationReceiver(std::function<void(const QDBusMessage&)> deliver)
        : deliver_(std::move(deliver)) {}

public Q_SLOTS:
    void receive(const QDBusMessage& message);

private:
    std::function<void(const QDBusMessage&)> deliver_;
};

} // namespace lyrewave
