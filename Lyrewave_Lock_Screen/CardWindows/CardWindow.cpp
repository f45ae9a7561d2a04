#include "Lyrewave_Lock_Screen/CardWindows/CardWindow.h"

#include "AddOnKit/Log/AddOnLog.h"

#include <QMouseEvent>
#include <QWindow>
#include <fmt/format.h>

namespace lyrewave {

CardWindow::CardWindow(const QRect& frame)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus | Qt::X11BypassWindowManagerHint |
                           Qt::NoDropShadowWindowHint),
      log_(AddOnLog::logger("presenter")) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_X11DoNotAcceptFocus);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    setWindowTitle("Lyrewave Lock Screen card");
    setGeometry(frame);
    setFixedSize(frame.size());
    // The window exists from here on, so that its number can be logged and its input shape set.
    winId();
    windowHandle()->installEventFilter(this);
    setIgnoresMouseEvents(true);
}

void CardWindow::setIgnoresMouseEvents(bool ignores) {
    ignoresMouseEvents_ = ignores;
    setAttribute(Qt::WA_TransparentForMouseEvents, ignores);
    if (QWindow* window = windowHandle())
        window->setFlag(Qt::WindowTransparentForInput, ignores);
}

long CardWindow::windowNumber() const {
    return testAttribute(Qt::WA_WState_Created) ? static_cast<long>(internalWinId()) : -1;
}

bool CardWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == windowHandle() && event->type() == QEvent::MouseButtonPress) {
        const auto* press = static_cast<const QMouseEvent*>(event);
        if (press->button() == Qt::LeftButton)
            log_.debug("window %ld mouse down at %{public}s", windowNumber(),
                       fmt::format("{{{:g}, {:g}}}", press->position().x(), press->position().y()));
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace lyrewave
