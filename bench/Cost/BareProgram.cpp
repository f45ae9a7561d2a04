// cost-bare-program: the least that a resident Qt Widgets program costs, for the add-on's figures to be
// read against. Usage: cost-bare-program idle|window|closed|scrolling
//
// "idle" shows nothing and waits; "window" shows a translucent frameless window of the card's size with a
// line of text; "closed" shows it for a second, then closes it and waits; "scrolling" moves that line by one
// pixel sixty times a second, repainting only its row.

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

class ScrollingLine : public QWidget {
public:
    explicit ScrollingLine(bool scrolls) {
        setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        setAttribute(Qt::WA_TranslucentBackground);
        setFixedSize(504, 326);
        if (scrolls) {
            timer_.setTimerType(Qt::PreciseTimer);
            connect(&timer_, &QTimer::timeout, this, [this] {
                offset_ = (offset_ + 1) % (fontMetrics().horizontalAdvance(text) + gap);
                update(row());
            });
            timer_.start(1000 / 60);
        }
    }

protected:
    void paintEvent(QPaintEvent* /*event*/) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath glass;
        glass.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 24, 24);
        painter.fillPath(glass, QColor(20, 20, 28, 200));
        painter.setClipRect(row());
        painter.setPen(Qt::white);
        const int advance = fontMetrics().horizontalAdvance(text) + gap;
        for (int x = row().left() - offset_; x < row().right(); x += advance)
            painter.drawText(QPoint(x, row().top() + fontMetrics().ascent()), text);
    }

private:
    static constexpr int gap = 40;
    static constexpr const char* text =
        "A line of text far too long for its window, so that it scrolls round";

    [[nodiscard]] QRect row() const { return {24, 140, width() - 48, fontMetrics().height()}; }

    QTimer timer_;
    int offset_ = 0;
};

} // namespace

int main(int argc, char** argv) {
    const std::string_view mode = argc == 2 ? argv[1] : "";
    if (mode != "idle" && mode != "window" && mode != "closed" && mode != "scrolling") {
        std::fputs("usage: cost-bare-program idle|window|closed|scrolling\n", stderr);
        return EXIT_FAILURE;
    }
    QApplication application(argc, argv);
    ScrollingLine window(mode == "scrolling");
    if (mode != "idle")
        window.show();
    std::puts("ready");
    std::fflush(stdout);
    if (mode == "closed")
        QTimer::singleShot(1000, &window, [&window] {
            window.hide();
            std::puts("closed");
            std::fflush(stdout);
        });
    return QApplication::exec();
}
