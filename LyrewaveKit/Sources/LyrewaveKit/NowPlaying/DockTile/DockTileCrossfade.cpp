#include "LyrewaveKit/NowPlaying/DockTile/DockTileCrossfade.h"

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

    // A true blend, the two weighted to one, so that an opaque tile stays opaque all through the fade.
    const QImage to = fade_->to.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage from = fade_->from.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (from.size() != to.size())
        from = from.scaled(to.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage blend(to.size(), QImage::Format_ARGB32_Premultiplied);
    blend.setDevicePixelRatio(fade_->to.devicePixelRatio());
    const auto weight = static_cast<std::uint32_t>(std::lround(opacity * 256));
    for (int row = 0; row < blend.height(); ++row) {
        const auto* fromBytes = from.constScanLine(row);
        const auto* toBytes = to.constScanLine(row);
        auto* bytes = blend.scanLine(row);
        for (qsizetype index = 0; index < blend.bytesPerLine(); ++index)
            bytes[index] =
                static_cast<uchar>((fromBytes[index] * (256 - weight) + toBytes[index] * weight + 128) >> 8);
    }
    const bool last = fade_->remaining.empty();
    if (last)
        fade_.reset();
    present_(blend);
}

} // namespace lyrewave
