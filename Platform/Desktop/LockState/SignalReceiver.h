#pragma once

// Internal to this folder.

#include <QDBusMessage>
#include <QObject>

#include <functional>

namespace lyrewave {

/// What Qt's bus connection calls for a signal that matches: it needs a slot by name.
class SignalReceiver : public QObject {
    Q_OBJECT

public:
    explicit SignalReceiver(std::function<void(const QDBusMessage&)> deliver)
        : deliver_(std::move(deliver)) {}

public Q_SLOTS:
    void receive(const QDBusMessage& message) { deliver_(message); }

private:
    std::function<void(const QDBusMessage&)> deliver_;
};

} // namespace lyrewave
