#pragma once

#include <xcb/render.h>
#include <xcb/sync.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

namespace lyrewave::abovelock {

/// Owns a reply of the X server; empty when the request failed.
template <class Reply>
using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

template <class Reply>
[[nodiscard]] Owned<Reply> owned(Reply* reply) {
    return {reply, &std::free};
}

struct Rectangle {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    [[nodiscard]] bool contains(int px, int py) const {
        return px >= x && py >= y && px < x + width && py < y + height;
    }
    /// How many pixels the two have in common.
    [[nodiscard]] long overlap(const Rectangle& other) const {
        const int across = std::min(x + width, other.x + other.width) - std::max(x, other.x);
        const int down = std::min(y + height, other.y + other.height) - std::max(y, other.y);
        return across > 0 && down > 0 ? long(across) * down : 0;
    }
    bool operator==(const Rectangle&) const = default;
};

/// The library's own connection to the display, with the extensions that it needs.
class Server {
public:
    /// None where windows cannot be kept above a lock screen.
    [[nodiscard]] static std::unique_ptr<Server> connect();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;
    ~Server();

    [[nodiscard]] xcb_connection_t* connection() const { return connection_; }
    [[nodiscard]] xcb_window_t root() const { return screen_->root; }
    [[nodiscard]] Rectangle bounds() const {
        return {0, 0, screen_->width_in_pixels, screen_->height_in_pixels};
    }

    [[nodiscard]] std::uint8_t xinputOpcode() const { return xinputOpcode_; }
    [[nodiscard]] std::uint8_t damageEvent() const { return damageEvent_; }
    [[nodiscard]] std::uint8_t shapeEvent() const { return shapeEvent_; }
    [[nodiscard]] std::uint8_t syncEvent() const { return syncEvent_; }
    [[nodiscard]] xcb_atom_t opacityAtom() const { return opacity_; }

    /// Whether a compositing manager runs, in which case the overlay window is held by it.
    [[nodiscard]] bool hasCompositingManager() const;
    /// The picture format that draws a window of the visual.
    [[nodiscard]] xcb_render_pictformat_t formatOf(xcb_visualid_t visual) const;
    /// The picture format of eight bits of alpha alone; 0 where there is none.
    [[nodiscard]] xcb_render_pictformat_t alphaFormat() const { return alphaFormat_; }
    /// The areas of the screen's monitors, as RandR tells them; the whole screen where it tells none.
    [[nodiscard]] std::vector<Rectangle> monitors() const;
    /// Where the window's top left corner is on the screen, and its size; none once it is gone.
    [[nodiscard]] std::optional<Rectangle> geometryOf(xcb_window_t window) const;
    /// The window's children, from the bottom of their stacking order up; none once it is gone.
    [[nodiscard]] std::optional<std::vector<xcb_window_t>> childrenOf(xcb_window_t window) const;

    /// An alarm that the server reports once, as an alarm notice to this connection, when its clock has gone
    /// on by `milliseconds`; to destroy once it is no longer wanted.
    [[nodiscard]] xcb_sync_alarm_t alarmIn(std::uint32_t milliseconds) const;

    /// Sends the request and waits for it, so that its error does not reach the event loop.
    bool check(xcb_void_cookie_t cookie) const;

private:
    Server(xcb_connection_t* connection, xcb_screen_t* screen, int screenNumber);
    [[nodiscard]] xcb_atom_t atom(const char* name) const;

    xcb_connection_t* connection_;
    xcb_screen_t* screen_;
    std::uint8_t xinputOpcode_ = 0;
    std::uint8_t damageEvent_ = 0;
    std::uint8_t shapeEvent_ = 0;
    std::uint8_t syncEvent_ = 0;
    xcb_sync_counter_t serverTime_ = 0;
    xcb_atom_t opacity_ = 0;
    xcb_atom_t compositingSelection_ = 0;
    bool hasMonitors_ = false;
    std::vector<xcb_render_pictvisual_t> formats_;
    xcb_render_pictformat_t alphaFormat_ = 0;
};

} // namespace lyrewave::abovelock
