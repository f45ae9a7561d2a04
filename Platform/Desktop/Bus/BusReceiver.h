#pragma once

// Internal to this folder.

#include <QDBusMessage>
#include <QObject>

#include <functional>

namespace lyrewave {

/// What Qt's bus connection calls for a signal that matches: it needs a slot by name, on the thread that
/// made the receiver.
///
/// A subscriber may end its subscription from its own callback, so the receiver is not deleted at once but
/// ended, and deleted by the event loop.
class BusReceiver : public QObject {
    Q_OBJECT

public:
    explicit BusReceiver(std::function<void(const QDBusMessage&)> deliver) : deliver_(std::move(deliver)) {}

    /// Delivers nothing from now on, signals already queued for it included.
    void end() { hasEnded_ = true; }

public Q_SLOTS:
    void receive(const QDBusMessage& message);

private:
    std::function<void(const QDBusMessage&)> deliver_;
    bool hasEnded_ = false;
};

} // namespace lyrewave
