/*
 * Draws a translucent rounded pane with a shadow in a frameless window that takes no focus, and
 * passes mouse input to the callback given at construction, in window coordinates.
 */
#include "TestCard.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace lyrewave::test {

TestCard::TestCard(std::function<void(const char*, QPoint)> onMouse) : onMouse_(std::move(onMouse)) {
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                   Qt::WindowDoesNotAcceptFocus | Qt::X11BypassWindowManagerHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(windowSize);
}

void TestCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(margin, margin, -margin, -margin);
    // A soft shadow: rings of falling opacity, 8 pixels lower, around the pane only.
    QPainterPath outline;
    outline.addRoundedRect(card, 30, 30);
    // The rings overlap, so the shadow is darkest beside the pane. The widest reaches 22 + 8 = 30
    // pixels below it, within the margin of 52.
    for (int ring = 22; ring > 0; ring -= 2) {
        QPainterPath shadow;
        shadow.addRoundedRect(card.translated(0, 8).adjusted(-ring, -ring, ring, ring), 30 + ring, 30 + ring);
        painter.fillPath(shadow.subtracted(outline), QColor(0, 0, 0, 12));
    }
    // Replaces pixels instead of blending, so the pane keeps exactly its own alpha.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillPath(outline, pane);
}

void TestCard::mousePressEvent(QMouseEvent* event) {
    onMouse_("press", event->position().toPoint());
}

// Mouse tracking is not turned on here, so moves arrive only while a button is held.
void TestCard::mouseMoveEvent(QMouseEvent* event) {
    onMouse_("move", event->position().toPoint());
}

void TestCard::mouseReleaseEvent(QMouseEvent* event) {
    onMouse_("release", event->position().toPoint());
}

} // namespace lyrewave::test
