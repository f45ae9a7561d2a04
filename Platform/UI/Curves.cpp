/*
 * Builds a Qt easing curve from two control points, with the end fixed at (1, 1).
 */
#include "Platform/UI/Curves.h"

#include <QPointF>

namespace lyrewave::Curves {

QEasingCurve bezier(double x1, double y1, double x2, double y2) {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1, 1));
    return curve;
}

} // namespace lyrewave::Curves
