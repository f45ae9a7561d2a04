#pragma once

#include "Platform/UI/Spring.h"

#include <QEasingCurve>
#include <QVariantAnimation>

#include <functional>
#include <memory>
#include <variant>

namespace lyrewave {

/// Runs one animation at a time from 0 to 1 and reports its progress; frames are drawn only while it
/// runs. Starting it again replaces the running one, which reports nothing more. Main thread only.
class Tween {
public:
    using Motion = std::variant<QEasingCurve, Spring>;

    Tween();
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;
    ~Tween();

    /// `step` gets the progress of each frame, `done` runs once after the last one (1 exactly). A duration
    /// of zero or less calls both at once. A spring runs for its settling duration; `seconds` is ignored.
    void start(double seconds, Motion motion, std::function<void(double)> step,
               std::function<void()> done = {});
    /// Stops without reporting anything more.
    void stop();

    [[nodiscard]] bool isRunning() const;

private:
    std::unique_ptr<QVariantAnimation> animation_;
};

} // namespace lyrewave
