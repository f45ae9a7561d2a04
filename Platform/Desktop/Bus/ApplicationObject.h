#pragma once

// Internal to this folder.

#include <QObject>

#include <functional>

namespace lyrewave {

/// This program on the bus, as other programs reach it. Its termination handler may end the program's
/// publication, so the object is ended there and deleted by the event loop.
class ApplicationObject : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "pl.brindlemoss.Lyrewave.Application")

public:
    explicit ApplicationObject(std::function<void()> onTerminate) : onTerminate_(std::move(onTerminate)) {}

    void end() { hasEnded_ = true; }

public Q_SLOTS:
    Q_SCRIPTABLE void Terminate();

private:
    std::function<void()> onTerminate_;
    bool hasEnded_ = false;
};

} // namespace lyrewave
