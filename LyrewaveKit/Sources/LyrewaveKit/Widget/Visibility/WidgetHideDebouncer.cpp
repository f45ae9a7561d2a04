#include "LyrewaveKit/Widget/Visibility/WidgetHideDebouncer.h"

#include "Platform/Async/Executor.h"
#include "Platform/Async/Spawn.h"

namespace lyrewave {

WidgetHideDebouncer::Schedule WidgetHideDebouncer::mainQueueSchedule(Clock& clock) {
    return [&clock](double delay, std::function<void()> action) -> Cancel {
        const TaskHandle<> task =
            spawn(mainExecutor(), [&clock, delay, action = std::move(action)]() -> Task<> {
                co_await clock.sleep(fromSeconds(delay));
                action();
            });
        return [task] { task.cancel(); };
    };
}

WidgetHideDebouncer::WidgetHideDebouncer(double delay, Schedule schedule, std::function<bool()> hasPlayback,
                                         std::function<std::map<std::string, bool>()> widgets,
                                         std::function<void(const std::set<std::string>&)> orderOut)
    : delay_(delay),
      schedule_(std::move(schedule)),
      hasPlayback_(std::move(hasPlayback)),
      widgets_(std::move(widgets)),
      orderOut_(std::move(orderOut)) {}

void WidgetHideDebouncer::scheduleHide() {
    if (cancelPending_)
        return;
    cancelPending_ = schedule_(delay_, lifetime_.guard([this] { fire(); }));
    // A schedule that gives no way to cancel still counts as pending until it fires.
    if (!cancelPending_)
        cancelPending_ = [] {};
}

bool WidgetHideDebouncer::cancelPendingHide() {
    if (!cancelPending_)
        return false;
    const Cancel cancel = std::exchange(cancelPending_, nullptr);
    cancel();
    return true;
}

void WidgetHideDebouncer::fire() {
    cancelPending_ = nullptr;
    if (hasPlayback_())
        return;
    std::set<std::string> hidden;
    for (const auto& [id, alwaysVisible] : widgets_())
        if (!alwaysVisible)
            hidden.insert(id);
    orderOut_(hidden);
}

} // namespace lyrewave
