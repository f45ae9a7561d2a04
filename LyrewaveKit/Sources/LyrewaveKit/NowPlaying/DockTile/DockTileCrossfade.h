#pragma once

#include "Platform/Async/Clock.h"
#include "Platform/Async/Spawn.h"

#include <QImage>

#include <deque>
#include <functional>
#include <optional>

namespace lyrewave {

/// Blends the Dock tile from its picture to a new one over 0.35 s, in ten frames at 30 a second. It only
/// makes the pictures: `present` puts each on the tile. Main thread only.
class DockTileCrossfade {
public:
    static constexpr double fadeDuration = 0.35;
    static constexpr double framesPerSecond = 30;

    /// `clock` outlives the crossfade.
    DockTileCrossfade(Clock& clock, std::function<void(const QImage&)> present);

    /// The first picture, and the first after `stop`, is presented at once; any later one fades in from
    /// the picture the tile was heading for, also when a fade is under way.
    void show(const QImage& image);
    /// Ends any fade and forgets the picture.
    void stop();

    /// The picture the tile shows, or is fading to.
    [[nodiscard]] const std::optional<QImage>& displayed() const { return displayed_; }
    [[nodiscard]] bool isFading() const { return fade_.has_value(); }

    /// The opacities of a fade's frames: k / n for k = 1 to n, n the whole frames in `duration`, at least
    /// one; a single 1 for a count beyond reckoning.
    [[nodiscard]] static std::vector<double> frames(double duration, double perSecond);

private:
    struct Fade {
        QImage from;
        QImage to;
        std::deque<double> remaining;
    };

    Task<> run();
    void tick();

    Clock& clock_;
    std::function<void(const QImage&)> present_;
    std::optional<QImage> displayed_;
    std::optional<Fade> fade_;
    /// Ends with the crossfade, so that no frame comes after it.
    ScopedTask timer_;
};

} // namespace lyrewave
