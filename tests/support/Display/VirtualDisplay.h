#pragma once

#include "tests/support/ChildProcess.h"

#include <QImage>
#include <xcb/xcb.h>

#include <memory>
#include <vector>

namespace lyrewave::test {

/// An X server of the test's own, with real input and pixels that can be read back. While it exists,
/// `DISPLAY` names it for the programs that the test starts. Coordinates are pixels from the top left.
class VirtualDisplay {
public:
    /// With `monitors`, the screen is split into those, as RandR tells them: the first takes the server's
    /// one output, the others none, as when a wide monitor is split by hand.
    explicit VirtualDisplay(QSize size = {1280, 800}, const std::vector<QRect>& monitors = {});
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;
    ~VirtualDisplay();

    [[nodiscard]] xcb_connection_t* connection() const { return connection_; }
    [[nodiscard]] xcb_window_t root() const { return root_; }
    [[nodiscard]] QRect bounds() const { return {{}, size_}; }

    /// What is on the screen now.
    [[nodiscard]] QImage screenshot() const { return screenshot(bounds()); }
    [[nodiscard]] QImage screenshot(QRect area) const;
    [[nodiscard]] QColor pixel(QPoint position) const;

    /// Whether another client, such as a locker, holds both the pointer and the keyboard.
    [[nodiscard]] bool isInputGrabbed() const;

    /// Whether a compositing manager has taken over the screen: it has announced itself and has already
    /// kept the windows off screen. A manager announces itself first, and a window that another client
    /// keeps off screen itself in the meantime makes it fail to.
    [[nodiscard]] bool isComposited() const;

    /// Paints the root window.
    void setBackground(QColor colour) const;

    // Each returns once the server has taken the input.
    void movePointer(QPoint position) const;
    /// A button as the device numbers it, before the server's button mapping.
    void pressButton(std::uint8_t button = XCB_BUTTON_INDEX_1) const;
    void releaseButton(std::uint8_t button = XCB_BUTTON_INDEX_1) const;
    void click(QPoint position, std::uint8_t button = XCB_BUTTON_INDEX_1) const;
    /// Presses and releases the key that bears the symbol, such as 0xFF0D for Return.
    void typeKey(xcb_keysym_t symbol) const;

private:
    void setMonitors(const std::vector<QRect>& monitors, const std::string& name) const;
    void fakeInput(std::uint8_t type, std::uint8_t detail, QPoint position = {}) const;

    QSize size_;
    ChildProcess server_;
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
};

/// The children of `parent`, from the bottom of their stacking order up; none once it is gone.
[[nodiscard]] std::vector<xcb_window_t> childrenOf(xcb_connection_t* connection, xcb_window_t parent);

/// Whether the player card whose top left lies at `card` is drawn in full: its white transport symbols,
/// which no desktop of the tests and no empty card window has, show below its progress bar.
[[nodiscard]] bool showsCardControls(const VirtualDisplay& display, QPoint card);

/// Owns a reply of the X server; nothing when the request failed, as one about a window that has gone.
template <class Reply>
auto replyIfAny(Reply* reply) {
    return std::unique_ptr<Reply, decltype(&std::free)>(reply, &std::free);
}

/// Owns a reply of the X server; throws when the request failed.
template <class Reply>
auto ownedReply(Reply* reply) {
    if (!reply)
        throw std::runtime_error("the X server refused a request");
    return replyIfAny(reply);
}

} // namespace lyrewave::test
