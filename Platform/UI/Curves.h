#pragma once

#include <QEasingCurve>

namespace lyrewave {

/// The timing curves of the product's animations, as cubic Béziers from (0, 0) to (1, 1).
namespace Curves {

[[nodiscard]] QEasingCurve bezier(double x1, double y1, double x2, double y2);

/// Starts fast, ends gently.
[[nodiscard]] inline QEasingCurve easeOut() {
    return bezier(0, 0, 0.58, 1);
}
[[nodiscard]] inline QEasingCurve easeInOut() {
    return bezier(0.42, 0, 0.58, 1);
}
/// A gentle start and a gentle end, for plain fades.
[[nodiscard]] inline QEasingCurve standard() {
    return bezier(0.25, 0.1, 0.25, 1);
}

} // namespace Curves
} // namespace lyrewave
