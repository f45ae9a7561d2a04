#include "Lyrewave_Lock_Screen/CardWindows/CardWindow.h"

#include "AddOnKit/Log/AddOnLog.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QWindow>
#include <fmt/format.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>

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
    // Changing the window's flags hands it the window system's full set of events again.
    stopKeyEvents();
}

void CardWindow::stopKeyEvents() const {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    // Only a window of the X11 platform has such events; others (off-screen ones) have no connection.
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection || !testAttribute(Qt::WA_WState_Created))
        return;
    const auto window = static_cast<xcb_window_t>(internalWinId());
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr);
    if (!attributes)
        return;
    const std::uint32_t mask =
        attributes->your_event_mask &
        ~std::uint32_t{XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE | XCB_EVENT_MASK_KEYMAP_STATE};
    std::free(attributes);
    xcb_change_window_attributes(connection, window, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);
}

bool CardWindow::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::WinIdChange)
        stopKeyEvents();
    return handled;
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
