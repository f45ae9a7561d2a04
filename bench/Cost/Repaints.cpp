/*
 * Measures what a process's windows draw by asking the X server rather than the process. The
 * constructor connects and prepares what the other methods share: the root window, the number of
 * the first Damage event and the atom for the process identifier. A caller finds windows with
 * windowsOf and hands them to watch, which blocks for the whole span. It takes every event off the
 * shared connection, so nothing else may wait for events there.
 */
#include "Repaints.h"

#include "tests/support/Display/VirtualDisplay.h"

#include <xcb/damage.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <set>
#include <span>
#include <stdexcept>

#include <poll.h>

namespace lyrewave::bench {

using test::ownedReply;

Repaints::Repaints() {
    connection_ = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection_))
        throw std::runtime_error("cannot connect to the display");
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection_, &xcb_damage_id);
    if (!extension || !extension->present)
        throw std::runtime_error("the display has no Damage extension");
    // The server assigns extension event numbers at run time, so notices are recognised relative
    // to this one.
    firstEvent_ = extension->first_event;
    // Damage wants the version negotiated before any other request; the answer itself is not used.
    std::free(xcb_damage_query_version_reply(
        connection_,
        xcb_damage_query_version(connection_, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION), nullptr));
    const char name[] = "_NET_WM_PID";
    pidAtom_ = ownedReply(xcb_intern_atom_reply(
                              connection_, xcb_intern_atom(connection_, 0, std::strlen(name), name), nullptr))
                   ->atom;
}

Repaints::~Repaints() {
    xcb_disconnect(connection_);
}

std::vector<xcb_window_t> Repaints::windowsOf(pid_t pid) const {
    // The root's children, and theirs: a window carried inside a locker's is one level down.
    std::vector<xcb_window_t> candidates;
    for (const xcb_window_t child : test::childrenOf(connection_, root_)) {
        candidates.push_back(child);
        std::ranges::copy(test::childrenOf(connection_, child), std::back_inserter(candidates));
    }
    std::vector<xcb_window_t> found;
    for (const xcb_window_t window : candidates) {
        const auto owner = ownedReply(xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, window, pidAtom_, XCB_ATOM_CARDINAL, 0, 1),
            nullptr));
        // The length is checked first: a window without the property gives an empty value, which
        // must not be read.
        if (xcb_get_property_value_length(owner.get()) != 4 ||
            *static_cast<const std::uint32_t*>(xcb_get_property_value(owner.get())) != std::uint32_t(pid))
            continue;
        const auto attributes = xcb_get_window_attributes_reply(
            connection_, xcb_get_window_attributes(connection_, window), nullptr);
        // Viewable means that the window and all its ancestors are mapped, so one inside a hidden
        // parent is left out.
        if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE)
            found.push_back(window);
        std::free(attributes);
    }
    return found;
}

QRect Repaints::frameOnScreen(xcb_window_t window) const {
    const auto geometry =
        ownedReply(xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr));
    // The geometry's own position is relative to the parent, so the window's origin is translated
    // to the root instead.
    const auto origin = ownedReply(xcb_translate_coordinates_reply(
        connection_, xcb_translate_coordinates(connection_, window, root_, 0, 0), nullptr));
    return {origin->dst_x, origin->dst_y, geometry->width, geometry->height};
}

Drawn Repaints::watch(const std::vector<xcb_window_t>& windows, std::chrono::milliseconds span) {
    std::vector<xcb_damage_damage_t> damages;
    for (const xcb_window_t window : windows) {
        damages.push_back(xcb_generate_id(connection_));
        xcb_damage_create(connection_, damages.back(), window, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    }
    // What the windows held before the span began is reported at creation; a round trip lets it arrive first.
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_))
        std::free(event);

    Drawn drawn;
    // One frame may arrive as several rectangles with one timestamp: notices for a window at 500,
    // 500 and 516 make two updates.
    std::set<std::pair<xcb_drawable_t, xcb_timestamp_t>> moments;
    const auto end = std::chrono::steady_clock::now() + span;
    for (auto now = std::chrono::steady_clock::now(); now < end; now = std::chrono::steady_clock::now()) {
        // The wait is rounded up, so that a remaining 0.4 ms waits 1 ms instead of spinning with a
        // timeout of 0.
        pollfd descriptor{.fd = xcb_get_file_descriptor(connection_), .events = POLLIN, .revents = 0};
        ::poll(&descriptor, 1,
               static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(end - now).count()));
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            // The top bit only marks events sent by another client, so it is masked off.
            if ((event->response_type & 0x7F) == firstEvent_ + XCB_DAMAGE_NOTIFY) {
                const auto* notice = reinterpret_cast<const xcb_damage_notify_event_t*>(event);
                const xcb_rectangle_t& area = notice->area;
                drawn.bounds |= QRect(area.x, area.y, area.width, area.height);
                moments.emplace(notice->drawable, notice->timestamp);
            }
            std::free(event);
        }
    }
    drawn.updates = static_cast<int>(moments.size());
    for (const xcb_damage_damage_t damage : damages)
        xcb_damage_destroy(connection_, damage);
    // Requests are buffered, and no reply is awaited here that would send them.
    xcb_flush(connection_);
    return drawn;
}

} // namespace lyrewave::bench
