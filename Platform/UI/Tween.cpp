/*
 * Runs a QVariantAnimation linearly from 0 to 1 and maps that time fraction through an easing
 * curve or a spring before reporting it. The callbacks live in the animation's connections, so
 * start first calls stop, which cuts them and gives the old animation up for deletion.
 */
#include "Platform/UI/Tween.h"

#include "Platform/Base/Overloaded.h"

#include <cmath>

namespace lyrewave {

Tween::Tween() = default;
Tween::~Tween() = default;

void Tween::start(double seconds, Motion motion, std::function<void(double)> step,
                  std::function<void()> done) {
    stop();
    if (const auto* spring = std::get_if<Spring>(&motion))
        seconds = spring->settlingDuration();
    // Written as a negation so that NaN also finishes at once.
    if (!(seconds > 0)) {
        if (step)
            step(1);
        if (done)
            done();
        return;
    }
    animation_ = std::make_unique<QVariantAnimation>();
    animation_->setStartValue(0.0);
    animation_->setEndValue(1.0);
    animation_->setDuration(static_cast<int>(std::lround(seconds * 1000)));
    std::function<double(double)> map;
    std::visit(Overloaded{[&](const QEasingCurve& curve) {
                              map = [curve](double t) { return curve.valueForProgress(t); };
                          },
                          [&](const Spring& spring) {
                              map = [spring, seconds](double t) {
                                  // At its settling time a spring is only close to 1, so the last
                                  // frame is set to exactly 1.
                                  return t >= 1 ? 1 : spring.value(t * seconds);
                              };
                          }},
               motion);
    QObject::connect(animation_.get(), &QVariantAnimation::valueChanged,
                     [step = std::move(step), map = std::move(map)](const QVariant& value) {
                         if (step)
                             step(map(value.toDouble()));
                     });
    if (done)
        QObject::connect(animation_.get(), &QVariantAnimation::finished, std::move(done));
    animation_->start();
}

void Tween::stop() {
    if (animation_) {
        // Disconnecting comes first, so that nothing emitted while stopping reaches the callbacks.
        animation_->disconnect();
        animation_->stop();
        // A stop from inside one of its own reports must not free it under its feet.
        animation_.release()->deleteLater();
    }
}

bool Tween::isRunning() const {
    // A finished animation stays in animation_ until the next start or stop, so the pointer alone
    // doesn't tell.
    return animation_ && animation_->state() == QAbstractAnimation::Running;
}

} // namespace lyrewave
