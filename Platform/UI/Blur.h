#pragma once

#include <QImage>

namespace lyrewave {

/// A Gaussian-like blur of about `sigma` pixels (three box blurs), over every channel, alpha included.
/// Gives a premultiplied ARGB image of the same size.
[[nodiscard]] QImage blurred(const QImage& image, double sigma);

} // namespace lyrewave
