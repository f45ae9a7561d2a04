#pragma once

#include <QRect>
#include <xcb/xcb.h>

#include <chrono>
#include <vector>

#include <sys/types.h>

namespace lyrewave::bench {

/// What a window drew during a span of time, as the X server saw it.
struct Drawn {
    /// Updates: damage that the server reported at distinct moments, one per frame that reached the screen.
    int updates = 0;
    /// All that was drawn, in the window's own pixels; empty when nothing was.
    QRect bounds;
};

/// Watches the top-level windows of one process through the X Damage extension, on a connection of its own,
/// so that the program measured runs exactly as it would without it.
class Repaints {
public:
    Repaints();
    Repaints(const Repaints&) = delete;
    Repaints& operator=(const Repaints&) = delete;
    ~Repaints();

    /// The process's mapped top-level windows, also those carried inside another's, found by the process
    /// identifier that Qt sets on them.
    [[nodiscard]] std::vector<xcb_window_t> windowsOf(pid_t pid) const;

    /// Where the window lies on the screen, in pixels from its top left.
    [[nodiscard]] QRect frameOnScreen(xcb_window_t window) const;

    /// What the windows drew in the next `span`. A window that goes away in it simply stops counting.
    [[nodiscard]] Drawn watch(const std::vector<xcb_window_t>& windows, std::chrono::milliseconds span);

private:
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
    std::uint8_t firstEvent_ = 0;
    xcb_atom_t pidAtom_ = 0;
};

} // namespace lyrewave::bench
