#pragma once

#include <QWidget>

#include <functional>

namespace lyrewave::test {

/// A stand-in for the player card, as its window is built: 504 x 326, a translucent pane of 400 x 222 with
/// corners of radius 30 inside a margin of 52 that holds its shadow, never focused. Reports each press, drag
/// and release with its position in the window.
class TestCard : public QWidget {
public:
    static constexpr QSize windowSize{504, 326};
    static constexpr int margin = 52;
    static constexpr QColor pane{40, 90, 200, 200};

    explicit TestCard(std::function<void(const char*, QPoint)> onMouse);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<void(const char*, QPoint)> onMouse_;
};

} // namespace lyrewave::test
