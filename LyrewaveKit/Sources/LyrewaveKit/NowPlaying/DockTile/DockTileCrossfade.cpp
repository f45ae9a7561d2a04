#include "LyrewaveKit/NowPlaying/DockTile/DockTileCrossfade.h"

#include <QPainter>

#include <cmath>

namespace lyrewave {

DockTileCrossfade::DockTileCrossfade(Clock& clock, std::function<void(const QImage&)> present)
    : clock_(clock), present_(std::move(present)) {}

std::vector<double> DockTileCrossfade::frames(double duration, double perSecond) {
    const double product = std::trunc(duration * perSecond);
    // 2^63 is the first double that no int64 holds; past a few thousand frames a fade is no fade.
    if (!std::isfinite(product) || product > 100'000)
        return {1.0};
    const auto count = std::max<std::int64_t>(1, static_cast<std::int64_t>(product));
    std::vector<double> opacities;
    opacities.reserve(static_cast<std::size_t>(count));
    for (std::int64_t step = 1; step <= count; ++step)
        opacities.push_back(std::min(static_cast<double>(step) / static_cast<double>(count), 1.0));
    return opacities;
}

void DockTileCrossfade::show(const QImage& image) {
    std::optional<QImage> previous = std::exchange(displayed_, image);
    timer_.reset();
    if (!previous) {
        fade_.reset();
        present_(image);
        return;
    }
    const std::vector<double> steps = frames(fadeDuration, framesPerSecond);
    fade_ = Fade{*std::move(previous), image, {steps.begin(), steps.end()}};
    timer_ = spawn(mainExecutor(), [this] { return run(); });
}

void DockTileCrossfade::stop() {
    timer_.reset();
    fade_.reset();
    displayed_.reset();
}

// Runs inside `timer_`, which cancels it with the crossfade: past each sleep `this` is alive.
Task<> DockTileCrossfade::run() {
    while (fade_) {
        co_await clock_.sleep(
            std::chrono::duration_cast<Duration>(std::chrono::duration<double>(1 / framesPerSecond)));
        tick();
    }
}

void DockTileCrossfade::tick() {
    if (!fade_ || fade_->remaining.empty()) {
        fade_.reset();
        return;
    }
    const double opacity = fade_->remaining.front();
    fade_->remaining.pop_front();

    // `from` copied at 1 - a, then `to` over it at a: halfway from one opaque picture to another the frame
    // is three quarters opaque.
    QImage frame(fade_->to.size(), QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(fade_->to.devicePixelRatio());
    frame.fill(Qt::transparent);
    {
        QPainter painter(&frame);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF canvas(QPointF(0, 0), frame.deviceIndependentSize());
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.setOpacity(1 - opacity);
        painter.drawImage(canvas, fade_->from);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setOpacity(opacity);
        painter.drawImage(canvas, fade_->to);
    }
    const bool last = fade_->remaining.empty();
    if (last)
        fade_.reset();
    present_(frame);
}

} // namespace lyrewave
