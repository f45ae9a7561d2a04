#include "Platform/Desktop/MainLoop/MainLoop.h"

#include "Platform/Async/Executor.h"

#include <QSocketNotifier>

namespace lyrewave {

Subscription attachMainExecutorToQt() {
    auto notifier = std::make_unique<QSocketNotifier>(MainQueue::descriptor(), QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, [] { MainQueue::runPending(); });
    return Subscription([notifier = std::move(notifier)]() mutable { notifier.reset(); });
}

} // namespace lyrewave
