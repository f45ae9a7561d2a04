#include "Server.h"

#include <xcb/composite.h>
#include <xcb/damage.h>
#include <xcb/randr.h>
#include <xcb/shape.h>
#include <xcb/sync.h>
#include <xcb/xinput.h>

#include <cstring>
#include <string_view>

namespace lyrewave::abovelock {
namespace {

bool isWaylandSession() {
    const char* type = std::getenv("XDG_SESSION_TYPE");
    return std::getenv("WAYLAND_DISPLAY") || (type && std::string_view(type) == "wayland");
}

/// GNOME's shell draws its lock screen inside the compositor, above every X11 window.
bool isDrawnByTheShell(xcb_connection_t* connection, xcb_window_t root) {
    auto atomNamed = [&](std::string_view name) {
        const auto reply = owned(xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 1, std::uint16_t(name.size()), name.data()), nullptr));
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    };
    auto windowProperty = [&](xcb_window_t window, xcb_atom_t property, xcb_atom_t type) {
        return owned(xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, window, property, type, 0, 64), nullptr));
    };
    const xcb_atom_t check = atomNamed("_NET_SUPPORTING_WM_CHECK");
    const xcb_atom_t name = atomNamed("_NET_WM_NAME");
    const xcb_atom_t utf8 = atomNamed("UTF8_STRING");
    if (!check || !name || !utf8)
        return false;
    const auto supporting = windowProperty(root, check, XCB_ATOM_WINDOW);
    if (!supporting || xcb_get_property_value_length(supporting.get()) != 4)
        return false;
    const auto manager = *static_cast<xcb_window_t*>(xcb_get_property_value(supporting.get()));
    const auto title = windowProperty(manager, name, utf8);
    if (!title)
        return false;
    const std::string_view text(static_cast<const char*>(xcb_get_property_value(title.get())),
                                std::size_t(xcb_get_property_value_length(title.get())));
    return text == "GNOME Shell" || text == "Mutter (X11)";
}

} // namespace

std::unique_ptr<Server> Server::connect() {
    if (isWaylandSession())
        return nullptr;
    int screen = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screen);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return nullptr;
    }
    // The screen that the display's name chooses, as the program's windows are on it.
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int skipped = 0; screens.rem && skipped < screen; ++skipped)
        xcb_screen_next(&screens);
    if (!screens.rem) {
        xcb_disconnect(connection);
        return nullptr;
    }
    std::unique_ptr<Server> server(new Server(connection, screens.data, screen));
    if (!server->xinputOpcode_ || !server->damageEvent_ || !server->shapeEvent_ || !server->serverTime_ ||
        server->formats_.empty() || isDrawnByTheShell(connection, server->root()))
        return nullptr;
    return server;
}

Server::Server(xcb_connection_t* connection, xcb_screen_t* screen, int screenNumber)
    : connection_(connection), screen_(screen) {
    const auto composite = owned(xcb_composite_query_version_reply(
        connection, xcb_composite_query_version(connection, 0, 4), nullptr));
    const auto damage = owned(
        xcb_damage_query_version_reply(connection, xcb_damage_query_version(connection, 1, 1), nullptr));
    const auto render = owned(
        xcb_render_query_version_reply(connection, xcb_render_query_version(connection, 0, 11), nullptr));
    const auto input = owned(
        xcb_input_xi_query_version_reply(connection, xcb_input_xi_query_version(connection, 2, 2), nullptr));
    const auto* xinput = xcb_get_extension_data(connection, &xcb_input_id);
    const auto* damageData = xcb_get_extension_data(connection, &xcb_damage_id);
    const auto* shapeData = xcb_get_extension_data(connection, &xcb_shape_id);
    // Raw events reach the root window also while another client grabs the pointer from version 2.1 on.
    if (!composite || composite->minor_version < 2 || !damage || !render || render->minor_version < 10 ||
        !input || (input->major_version == 2 && input->minor_version < 2) || !xinput || !xinput->present ||
        !damageData || !damageData->present || !shapeData || !shapeData->present)
        return;
    xinputOpcode_ = xinput->major_opcode;
    damageEvent_ = damageData->first_event;
    shapeEvent_ = shapeData->first_event;
    // The server's clock as a counter, for alarms: every server has it.
    const auto sync =
        owned(xcb_sync_initialize_reply(connection, xcb_sync_initialize(connection, 3, 1), nullptr));
    const auto* syncData = xcb_get_extension_data(connection, &xcb_sync_id);
    const auto counters = sync && syncData && syncData->present
                              ? owned(xcb_sync_list_system_counters_reply(
                                    connection, xcb_sync_list_system_counters(connection), nullptr))
                              : owned<xcb_sync_list_system_counters_reply_t>(nullptr);
    if (!counters)
        return;
    // Read by hand: each counter is 14 bytes and its name, padded to four bytes in all, which the
    // library's own iterator gets wrong.
    const auto* at = reinterpret_cast<const std::uint8_t*>(counters.get()) + sizeof(*counters);
    const auto* const end = at + std::size_t(counters->length) * 4;
    for (std::uint32_t index = 0; index < counters->counters_len && at + 14 <= end; ++index) {
        xcb_sync_counter_t counter = 0;
        std::uint16_t nameLength = 0;
        std::memcpy(&counter, at, sizeof counter);
        std::memcpy(&nameLength, at + 12, sizeof nameLength);
        if (at + 14 + nameLength > end)
            break;
        if (std::string_view(reinterpret_cast<const char*>(at + 14), nameLength) == "SERVERTIME")
            serverTime_ = counter;
        at += (14U + nameLength + 3U) & ~3U;
    }
    syncEvent_ = syncData->first_event;
    opacity_ = atom("_NET_WM_WINDOW_OPACITY");
    compositingSelection_ = atom(("_NET_WM_CM_S" + std::to_string(screenNumber)).c_str());
    // Monitors are told from version 1.5 on; before, the screen counts as one.
    const auto randr =
        owned(xcb_randr_query_version_reply(connection, xcb_randr_query_version(connection, 1, 5), nullptr));
    hasMonitors_ = randr && (randr->major_version > 1 || randr->minor_version >= 5);

    const auto formats = owned(
        xcb_render_query_pict_formats_reply(connection, xcb_render_query_pict_formats(connection), nullptr));
    if (!formats)
        return;
    for (auto each = xcb_render_query_pict_formats_formats_iterator(formats.get()); each.rem;
         xcb_render_pictforminfo_next(&each)) {
        const xcb_render_directformat_t& direct = each.data->direct;
        if (each.data->type == XCB_RENDER_PICT_TYPE_DIRECT && each.data->depth == 8 &&
            direct.alpha_mask == 0xFF && !direct.red_mask && !direct.green_mask && !direct.blue_mask)
            alphaFormat_ = each.data->id;
    }
    for (auto screens = xcb_render_query_pict_formats_screens_iterator(formats.get()); screens.rem;
         xcb_render_pictscreen_next(&screens))
        for (auto depths = xcb_render_pictscreen_depths_iterator(screens.data); depths.rem;
             xcb_render_pictdepth_next(&depths))
            for (auto visuals = xcb_render_pictdepth_visuals_iterator(depths.data); visuals.rem;
                 xcb_render_pictvisual_next(&visuals))
                formats_.push_back(*visuals.data);
}

Server::~Server() {
    xcb_disconnect(connection_);
}

xcb_atom_t Server::atom(const char* name) const {
    const auto reply = owned(xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 0, std::uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

bool Server::hasCompositingManager() const {
    const auto reply = owned(xcb_get_selection_owner_reply(
        connection_, xcb_get_selection_owner(connection_, compositingSelection_), nullptr));
    return reply && reply->owner != XCB_NONE;
}

xcb_render_pictformat_t Server::formatOf(xcb_visualid_t visual) const {
    for (const auto& entry : formats_)
        if (entry.visual == visual)
            return entry.format;
    return 0;
}

std::vector<Rectangle> Server::monitors() const {
    std::vector<Rectangle> areas;
    if (hasMonitors_) {
        const auto reply = owned(xcb_randr_get_monitors_reply(
            connection_, xcb_randr_get_monitors(connection_, root(), 1), nullptr));
        if (reply)
            for (auto each = xcb_randr_get_monitors_monitors_iterator(reply.get()); each.rem;
                 xcb_randr_monitor_info_next(&each))
                areas.push_back({each.data->x, each.data->y, each.data->width, each.data->height});
    }
    if (areas.empty())
        areas.push_back(bounds());
    return areas;
}

std::optional<Rectangle> Server::geometryOf(xcb_window_t window) const {
    const auto geometry =
        owned(xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr));
    const auto position = owned(xcb_translate_coordinates_reply(
        connection_, xcb_translate_coordinates(connection_, window, root(), 0, 0), nullptr));
    if (!geometry || !position)
        return std::nullopt;
    return Rectangle{position->dst_x, position->dst_y, geometry->width, geometry->height};
}

std::optional<std::vector<xcb_window_t>> Server::childrenOf(xcb_window_t window) const {
    const auto tree = owned(xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr));
    if (!tree)
        return std::nullopt;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    return std::vector(children, children + xcb_query_tree_children_length(tree.get()));
}

xcb_sync_alarm_t Server::alarmIn(std::uint32_t milliseconds) const {
    const xcb_sync_alarm_t alarm = xcb_generate_id(connection_);
    // Once: with no step, an alarm whose test has passed goes inactive.
    const xcb_sync_create_alarm_value_list_t values{.counter = serverTime_,
                                                    .valueType = XCB_SYNC_VALUETYPE_RELATIVE,
                                                    .value = {0, milliseconds},
                                                    .testType = XCB_SYNC_TESTTYPE_POSITIVE_COMPARISON,
                                                    .delta = {0, 0},
                                                    .events = 1};
    xcb_sync_create_alarm_aux(connection_, alarm,
                              XCB_SYNC_CA_COUNTER | XCB_SYNC_CA_VALUE_TYPE | XCB_SYNC_CA_VALUE |
                                  XCB_SYNC_CA_TEST_TYPE | XCB_SYNC_CA_DELTA | XCB_SYNC_CA_EVENTS,
                              &values);
    return alarm;
}

bool Server::check(xcb_void_cookie_t cookie) const {
    xcb_generic_error_t* error = xcb_request_check(connection_, cookie);
    std::free(error);
    return !error;
}

} // namespace lyrewave::abovelock
