#include "Spaces.h"

#include <xcb/composite.h>
#include <xcb/shape.h>
#include <xcb/xinput.h>

#include <algorithm>
#include <thread>

namespace lyrewave::abovelock {
namespace {

constexpr std::uint32_t sourceEvents = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;

/// Lockers leave a pixel or two uncovered so that compositing managers keep drawing them as windows.
constexpr int slack = 4;

bool covers(const Rectangle& area, const Rectangle& region) {
    return area.x <= region.x + slack && area.y <= region.y + slack &&
           area.x + area.width >= region.x + region.width - slack &&
           area.y + area.height >= region.y + region.height - slack;
}

/// Covers the monitor and reaches no further.
bool fits(const Rectangle& area, const Rectangle& monitor) {
    return covers(area, monitor) && area.x >= monitor.x - slack && area.y >= monitor.y - slack &&
           area.x + area.width <= monitor.x + monitor.width + slack &&
           area.y + area.height <= monitor.y + monitor.height + slack;
}

} // namespace

Spaces* Spaces::instance() {
    // Held for the life of the process, like the thread that reads its events.
    static Spaces* const spaces = [] {
        auto server = Server::connect();
        return server ? new Spaces(std::move(server)) : nullptr;
    }();
    return spaces;
}

Spaces::Spaces(std::unique_ptr<Server> server) : server_(std::move(server)) {
    readButtonMap();
    std::thread([this] { run(); }).detach();
}

std::uint64_t Spaces::create() {
    const std::scoped_lock lock(mutex_);
    spaces_[++lastSpace_] = {};
    return lastSpace_;
}

bool Spaces::setLevel(std::uint64_t space, std::int32_t level) {
    const std::scoped_lock lock(mutex_);
    const auto found = spaces_.find(space);
    if (found == spaces_.end())
        return false;
    found->second.level = level;
    place();
    return true;
}

bool Spaces::show(std::span<const std::int64_t> spaces) {
    const std::scoped_lock lock(mutex_);
    if (!std::ranges::all_of(spaces,
                             [&](std::int64_t space) { return spaces_.contains(std::uint64_t(space)); }))
        return false;
    for (const std::int64_t space : spaces)
        spaces_[std::uint64_t(space)].isShown = true;
    place();
    return true;
}

bool Spaces::add(std::uint64_t space, std::span<const std::int64_t> windows) {
    const std::scoped_lock lock(mutex_);
    if (!spaces_.contains(space))
        return false;
    xcb_connection_t* const c = server_->connection();
    bool isValid = true;
    for (const std::int64_t number : windows) {
        const auto window = xcb_window_t(number);
        if (number <= 0 || number > UINT32_MAX ||
            !server_->check(
                xcb_change_window_attributes_checked(c, window, XCB_CW_EVENT_MASK, &sourceEvents))) {
            isValid = false;
            continue;
        }
        xcb_shape_select_input(c, window, 1);
        Entry& entry = entries_[window];
        entry.space = space;
        readState(window, entry);
    }
    place();
    return isValid;
}

void Spaces::readState(xcb_window_t window, Entry& entry) const {
    xcb_connection_t* const c = server_->connection();
    const auto attributes =
        owned(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
    entry.isMapped = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    entry.area = server_->geometryOf(window).value_or(Rectangle{});
    entry.takesInput = takesInput(window);
    if (entry.takesInput)
        entry.isBlank = false;
    const auto opacity = owned(xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, server_->opacityAtom(), XCB_ATOM_CARDINAL, 0, 1), nullptr));
    entry.opacity =
        opacity && xcb_get_property_value_length(opacity.get()) == 4
            ? *static_cast<std::uint32_t*>(xcb_get_property_value(opacity.get())) / double(UINT32_MAX)
            : 1.0;
}

bool Spaces::takesInput(xcb_window_t window) const {
    xcb_connection_t* const c = server_->connection();
    const auto input = owned(
        xcb_shape_get_rectangles_reply(c, xcb_shape_get_rectangles(c, window, XCB_SHAPE_SK_INPUT), nullptr));
    return !input || input->rectangles_len > 0;
}

void Spaces::shown(xcb_window_t window, Entry& entry) {
    if (entry.takesInput || !entry.carrier)
        return;
    // What shows is the window's picture of now, which may be later than the notices still to come: a
    // card that comes back takes clicks before it draws again, and one on what shows is not to be missed.
    if (takesInput(window)) {
        readState(window, entry);
        followPointer();
        place();
    } else if (entry.carrier->showsNothing()) {
        // A card that fades out draws until it is gone.
        entry.isBlank = true;
        place();
    }
}

bool Spaces::isWanted(const Entry& entry) const {
    const auto space = spaces_.find(entry.space);
    return entry.isMapped && space != spaces_.end() && space->second.isShown && space->second.level > 0;
}

void Spaces::place() {
    xcb_connection_t* const c = server_->connection();
    const bool isAnyWanted =
        std::ranges::any_of(entries_, [&](const auto& item) { return isWanted(item.second); });
    if (isAnyWanted != isWatchingRoot_) {
        // Maps, unmaps and restacking of top-level windows tell when a locker comes or goes.
        const std::uint32_t mask = isAnyWanted ? XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY : 0;
        xcb_change_window_attributes(c, server_->root(), XCB_CW_EVENT_MASK, &mask);
        isWatchingRoot_ = isAnyWanted;
    }
    const auto lock = isAnyWanted ? findLocker() : std::nullopt;
    for (auto& [window, entry] : entries_) {
        if (!isWanted(entry)) {
            entry.carrier.reset();
            entry.isRaised = false;
            // Put away: its program may show it again as it likes.
            if (!entry.isMapped) {
                entry.wasBeneathLocker = false;
                conceal(window, entry, false);
            }
            continue;
        }
        if (!lock) {
            entry.carrier.reset();
            // The locker has gone before the screen was said to be unlocked: the window that lay beneath it
            // would otherwise show on the desktop until its program puts it away.
            if (entry.wasBeneathLocker) {
                conceal(window, entry, true);
                continue;
            }
            if (!entry.isRaised) {
                const std::uint32_t above = XCB_STACK_MODE_ABOVE;
                xcb_configure_window(c, window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
                entry.isRaised = true;
            }
            continue;
        }
        entry.isRaised = false;
        entry.wasBeneathLocker = true;
        // Shown only once it takes input again, over the locker's picture of then.
        if (!entry.takesInput && (!entry.carrier || entry.isBlank)) {
            entry.carrier.reset();
            hideBeneath(window, *lock);
            conceal(window, entry, false);
            continue;
        }
        const Carrier::Locker& locker = lock->over(entry.area);
        if (entry.carrier && entry.carrier->locker() == locker.window &&
            entry.carrier->area() == entry.area) {
            // Its own program may raise it again; above the locker the server or a compositing manager
            // would draw it there too.
            if (lock->lowestTopLevel && isAbove(window, lock->lowestTopLevel))
                putBeneath(window, lock->lowestTopLevel);
            continue;
        }
        entry.carrier.reset();
        hideBeneath(window, *lock);
        conceal(window, entry, false);
        entry.carrier = std::make_unique<Carrier>(*server_, locker, window, entry.area);
        // Before it shows, so that no click on it is missed.
        followPointer();
        entry.carrier->compose(entry.opacity, false);
    }
    followPointer();
    xcb_flush(c);
}

void Spaces::hideBeneath(xcb_window_t window, const Lock& lock) const {
    const auto children = server_->childrenOf(server_->root());
    if (!children)
        return;
    // Restacked only when it has to be, as every restacking is told to this library again.
    const auto at = std::ranges::find(*children, window);
    if (lock.lowestTopLevel) {
        // Beneath the locker, so that no compositing manager draws it a second time.
        if (std::find(at, children->end(), lock.lowestTopLevel) == children->end())
            putBeneath(window, lock.lowestTopLevel);
    } else if (at != children->begin()) {
        // Beneath every other window when the locker is in the overlay, so that it covers none of them.
        const std::uint32_t bottom = XCB_STACK_MODE_BELOW;
        xcb_configure_window(server_->connection(), window, XCB_CONFIG_WINDOW_STACK_MODE, &bottom);
    }
}

void Spaces::conceal(xcb_window_t window, Entry& entry, bool isConcealed) const {
    if (entry.isConcealed == isConcealed)
        return;
    xcb_connection_t* const c = server_->connection();
    if (isConcealed)
        xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_UNSORTED, window,
                             0, 0, 0, nullptr);
    else
        xcb_shape_mask(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, window, 0, 0, XCB_NONE);
    entry.isConcealed = isConcealed;
}

bool Spaces::isAbove(xcb_window_t window, xcb_window_t sibling) const {
    const auto children = server_->childrenOf(server_->root());
    if (!children)
        return false;
    const auto at = std::ranges::find(*children, window);
    return at != children->end() && std::find(children->begin(), at, sibling) != at;
}

void Spaces::putBeneath(xcb_window_t window, xcb_window_t sibling) const {
    const std::uint32_t below[] = {sibling, XCB_STACK_MODE_BELOW};
    xcb_configure_window(server_->connection(), window,
                         XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, below);
}

const Carrier::Locker& Spaces::Lock::over(const Rectangle& area) const {
    return *std::ranges::max_element(
        windows, {}, [&](const Carrier::Locker& locker) { return locker.area.overlap(area); });
}

std::optional<Spaces::Lock> Spaces::findLocker() {
    xcb_connection_t* const c = server_->connection();
    const xcb_window_t root = server_->root();
    const Rectangle screen = server_->bounds();
    const auto topLevels = server_->childrenOf(root);
    const auto pointer = owned(xcb_query_pointer_reply(c, xcb_query_pointer(c, root), nullptr));
    if (!topLevels)
        return std::nullopt;
    const std::vector<xcb_window_t>& children = *topLevels;

    // Without a compositing manager, a locker may draw in the overlay window, which lies above every other
    // and is listed nowhere. Asking for it maps it, so it is asked for only when the pointer shows that
    // another client holds it already; the reference is given back at once. A compositing manager paints
    // the top-level windows over the overlay's, and then the topmost of those is the locker's.
    std::vector<xcb_window_t> order;
    std::size_t overlayChildren = 0;
    const bool isOverlayHeld = pointer && pointer->child &&
                               std::ranges::find(children, pointer->child) == children.end() &&
                               !cameOrWent(pointer->child);
    if (isOverlayHeld && !server_->hasCompositingManager()) {
        const auto overlay = owned(
            xcb_composite_get_overlay_window_reply(c, xcb_composite_get_overlay_window(c, root), nullptr));
        xcb_composite_release_overlay_window(c, root);
        if (overlay && overlay->overlay_win) {
            if (overlay->overlay_win != watchedOverlay_) {
                const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
                xcb_change_window_attributes(c, overlay->overlay_win, XCB_CW_EVENT_MASK, &mask);
                watchedOverlay_ = overlay->overlay_win;
            }
            order = server_->childrenOf(overlay->overlay_win).value_or(std::vector<xcb_window_t>{});
            std::ranges::reverse(order);
            overlayChildren = order.size();
        }
    }
    order.insert(order.end(), children.rbegin(), children.rend());

    // The topmost window that covers the screen, and above it the topmost that fits each monitor, with
    // where it lies in `order`.
    const std::vector<Rectangle> monitors = server_->monitors();
    std::vector<std::optional<std::pair<std::size_t, Carrier::Locker>>> onMonitors(monitors.size());
    std::optional<Carrier::Locker> whole;
    for (std::size_t index = 0; index < order.size() && !whole; ++index) {
        const xcb_window_t window = order[index];
        if (entries_.contains(window))
            continue;
        const auto attributes =
            owned(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE ||
            !attributes->override_redirect || attributes->_class != XCB_WINDOW_CLASS_INPUT_OUTPUT)
            continue;
        const auto area = server_->geometryOf(window);
        if (!area)
            continue;
        const Carrier::Locker locker{window, *area, index >= overlayChildren};
        if (covers(*area, screen))
            whole = locker;
        else if (monitors.size() >= 2)
            for (std::size_t monitor = 0; monitor < monitors.size(); ++monitor)
                if (!onMonitors[monitor] && fits(*area, monitors[monitor]))
                    onMonitors[monitor] = {index, locker};
    }

    // A locker that covers each monitor on its own makes all of those windows itself: windows of several
    // clients that each cover a monitor, such as a player's and a notice's, are no lock. Each client
    // numbers its windows within the same mask, and the bits above it tell the client.
    const std::uint32_t resourceMask = xcb_get_setup(c)->resource_id_mask;
    const auto clientOf = [&](const auto& found) { return found->second.window & ~resourceMask; };
    const bool isCoveredByMonitor =
        monitors.size() >= 2 &&
        std::ranges::all_of(onMonitors, [](const auto& found) { return found.has_value(); }) &&
        std::ranges::all_of(
            onMonitors, [&](const auto& found) { return clientOf(found) == clientOf(onMonitors.front()); });
    Lock lock;
    if (isCoveredByMonitor) {
        std::ranges::sort(onMonitors, {}, [](const auto& found) { return found->first; });
        for (const auto& found : onMonitors)
            if (lock.windows.empty() || lock.windows.back().window != found->second.window)
                lock.windows.push_back(found->second);
    } else if (whole) {
        lock.windows.push_back(*whole);
    } else {
        return std::nullopt;
    }
    if (const auto lowest =
            std::ranges::find_if(lock.windows.rbegin(), lock.windows.rend(),
                                 [](const Carrier::Locker& locker) { return locker.isTopLevel; });
        lowest != lock.windows.rend())
        lock.lowestTopLevel = lowest->window;
    return lock;
}

bool Spaces::cameOrWent(xcb_window_t window) const {
    // The overlay stays, and the root window never lists it. Asked in this order, a window that comes or
    // goes at any time is either listed now or gone after.
    const auto children = server_->childrenOf(server_->root());
    return !children || std::ranges::find(*children, window) != children->end() ||
           !server_->childrenOf(window);
}

void Spaces::followPointer() {
    const bool isCardShown = std::ranges::any_of(entries_, [](const auto& item) {
        return item.second.carrier && item.second.takesInput && item.second.opacity > 0;
    });
    // Motion too, or a drag that follows its press at once would be missed while the selection changes.
    const std::uint32_t wanted = isCardShown || press_ ? XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS |
                                                             XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE |
                                                             XCB_INPUT_XI_EVENT_MASK_RAW_MOTION
                                                       : 0;
    if (wanted == pointerEvents_)
        return;
    // Master devices only: each event then comes once, not once more from the device beneath.
    struct {
        xcb_input_event_mask_t head;
        std::uint32_t bits;
    } mask{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, wanted};
    xcb_input_xi_select_events(server_->connection(), server_->root(), 1, &mask.head);
    pointerEvents_ = wanted;
}

void Spaces::run() {
    while (xcb_generic_event_t* event = xcb_wait_for_event(server_->connection())) {
        {
            const std::scoped_lock lock(mutex_);
            handle(*event);
            xcb_flush(server_->connection());
        }
        std::free(event);
    }
}

void Spaces::handle(const xcb_generic_event_t& event) {
    const std::uint8_t type = event.response_type & 0x7F;
    if (type == XCB_GE_GENERIC) {
        const auto& generic = reinterpret_cast<const xcb_ge_generic_event_t&>(event);
        if (generic.extension == server_->xinputOpcode()) {
            const auto& raw = reinterpret_cast<const xcb_input_raw_button_press_event_t&>(event);
            handleRawEvent(generic.event_type, std::uint8_t(raw.detail), raw.time);
        }
    } else if (type == server_->damageEvent() + XCB_DAMAGE_NOTIFY) {
        const auto& damage = reinterpret_cast<const xcb_damage_notify_event_t&>(event);
        if (const auto found = entries_.find(damage.drawable);
            found != entries_.end() && found->second.carrier) {
            found->second.carrier->compose(found->second.opacity, true);
            shown(found->first, found->second);
        } else {
            for (auto& [window, entry] : entries_)
                if (entry.carrier && entry.carrier->lockerDamage() == damage.damage) {
                    entry.carrier->lockerDrew(
                        {damage.area.x, damage.area.y, damage.area.width, damage.area.height},
                        damage.timestamp, event.full_sequence);
                    shown(window, entry);
                    break;
                }
        }
    } else if (type == server_->syncEvent() + XCB_SYNC_ALARM_NOTIFY) {
        const auto& alarm = reinterpret_cast<const xcb_sync_alarm_notify_event_t&>(event);
        for (auto& [window, entry] : entries_)
            if (entry.carrier && entry.carrier->alarm() == alarm.alarm) {
                entry.carrier->alarmRang();
                shown(window, entry);
                break;
            }
    } else if (type == server_->shapeEvent() + XCB_SHAPE_NOTIFY) {
        const auto& shape = reinterpret_cast<const xcb_shape_notify_event_t&>(event);
        if (const auto found = entries_.find(shape.affected_window); found != entries_.end()) {
            readState(found->first, found->second);
            place();
        }
    } else if (type == XCB_PROPERTY_NOTIFY) {
        const auto& property = reinterpret_cast<const xcb_property_notify_event_t&>(event);
        const auto found = entries_.find(property.window);
        if (found != entries_.end() && property.atom == server_->opacityAtom()) {
            readState(found->first, found->second);
            if (found->second.carrier)
                found->second.carrier->compose(found->second.opacity, false);
            followPointer();
        }
    } else if (type == XCB_MAPPING_NOTIFY) {
        if (reinterpret_cast<const xcb_mapping_notify_event_t&>(event).request == XCB_MAPPING_POINTER)
            readButtonMap();
    } else if (type == XCB_MAP_NOTIFY || type == XCB_UNMAP_NOTIFY || type == XCB_DESTROY_NOTIFY ||
               type == XCB_CONFIGURE_NOTIFY || type == XCB_REPARENT_NOTIFY || type == XCB_CIRCULATE_NOTIFY) {
        // All of these carry the window concerned right after the window that was watched.
        const auto& structure = reinterpret_cast<const xcb_map_notify_event_t&>(event);
        handleStructure(structure.window, type);
    }
}

void Spaces::handleStructure(xcb_window_t window, std::uint8_t type) {
    // A carrier goes with the locker's window that held it, even when another window of the same number
    // shows by the time this is told, as when a locker ends and the next one's client takes its place.
    if (type == XCB_DESTROY_NOTIFY || type == XCB_UNMAP_NOTIFY)
        for (auto& [source, entry] : entries_)
            if (entry.carrier && entry.carrier->locker() == window)
                entry.carrier.reset();
    // Any other window: a locker may have come or gone, or been covered by another.
    if (const auto found = entries_.find(window); found != entries_.end()) {
        if (type == XCB_DESTROY_NOTIFY) {
            if (press_ && press_->window == window)
                press_.reset();
            entries_.erase(found);
        } else {
            readState(window, found->second);
        }
    }
    place();
}

void Spaces::readButtonMap() {
    xcb_connection_t* const c = server_->connection();
    const auto mapping = owned(xcb_get_pointer_mapping_reply(c, xcb_get_pointer_mapping(c), nullptr));
    if (!mapping)
        return;
    const std::uint8_t* map = xcb_get_pointer_mapping_map(mapping.get());
    buttonMap_.assign(map, map + xcb_get_pointer_mapping_map_length(mapping.get()));
}

void Spaces::handleRawEvent(std::uint16_t type, std::uint8_t deviceButton, xcb_timestamp_t time) {
    xcb_connection_t* const c = server_->connection();
    // A button that the map turns off is 0, and so does nothing.
    const std::uint8_t button =
        deviceButton >= 1 && deviceButton <= buttonMap_.size() ? buttonMap_[deviceButton - 1] : deviceButton;
    if (type == XCB_INPUT_RAW_BUTTON_PRESS && !press_ && button >= 1 && button <= 3) {
        // The windows under the pointer, from the root down. The deepest is a carrier only when nothing of
        // the locker covers it there. A card may raise its own window above the locker once it is carried;
        // until it is put back beneath, it takes the pointer wherever its input region lies, and there it
        // stands for its carrier.
        std::vector<xcb_window_t> path;
        for (xcb_window_t next = server_->root(); next;) {
            const auto reply = owned(xcb_query_pointer_reply(c, xcb_query_pointer(c, next), nullptr));
            if (!reply)
                return;
            path.push_back(next);
            next = reply->child;
        }
        const auto isUnder = [&](xcb_window_t window, const Entry& entry) {
            return path.back() == entry.carrier->window() || std::ranges::find(path, window) != path.end();
        };
        for (auto& [window, entry] : entries_)
            if (entry.carrier && entry.takesInput && entry.opacity > 0 && isUnder(window, entry)) {
                press_ = Press{window, button};
                send(XCB_BUTTON_PRESS, window, button, time);
                break;
            }
    } else if (type == XCB_INPUT_RAW_MOTION && press_) {
        send(XCB_MOTION_NOTIFY, press_->window, 0, time);
    } else if (type == XCB_INPUT_RAW_BUTTON_RELEASE && press_ && press_->button == button) {
        send(XCB_BUTTON_RELEASE, press_->window, button, time);
        press_.reset();
    }
    followPointer();
}

void Spaces::send(std::uint8_t type, xcb_window_t window, std::uint8_t button, xcb_timestamp_t time) {
    xcb_connection_t* const c = server_->connection();
    const auto pointer = owned(xcb_query_pointer_reply(c, xcb_query_pointer(c, server_->root()), nullptr));
    const auto found = entries_.find(window);
    if (!pointer || found == entries_.end())
        return;
    // Core events of the same layout; with no event mask they reach the client that made the window.
    xcb_button_press_event_t event{};
    event.response_type = type;
    event.detail = button;
    event.time = time;
    event.root = server_->root();
    event.event = window;
    event.root_x = pointer->root_x;
    event.root_y = pointer->root_y;
    event.event_x = std::int16_t(pointer->root_x - found->second.area.x);
    event.event_y = std::int16_t(pointer->root_y - found->second.area.y);
    event.state = pointer->mask;
    if (type == XCB_BUTTON_PRESS) // The state is the one before the event, as the server reports it.
        event.state &= std::uint16_t(~(XCB_BUTTON_MASK_1 << (button - 1)));
    event.same_screen = 1;
    xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
}

} // namespace lyrewave::abovelock
