#pragma once

#include "Carrier.h"
#include "Server.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

namespace lyrewave::abovelock {

/// The spaces of this process and the windows in them. A window of a shown space with a positive level
/// is kept above the lock screen: inside the locker's topmost window when a locker covers the screen,
/// else raised above the other windows. A locker may cover the screen with one window per monitor; a
/// window then goes inside the one over the monitor where the window lies.
///
/// The lock stays a lock: nothing here takes the focus, grabs, listens to the keyboard, or maps, moves,
/// restacks or draws over any window but its own. A card held inside a locker gets no pointer events of
/// its own, as the locker grabs them; while one that takes input is shown, raw button events on the root
/// window (which reach every client despite a grab) and a pointer query tell which window of ours lies
/// under the pointer, and the press, the drag and the release go to that window once each. A window that
/// takes no input and draws nothing, as a hidden card's, stays beneath the locker uncarried, so that the
/// locker's own drawing shows where it lies. One that has lain beneath a locker shows nowhere once the
/// locker is gone, as when the screen unlocks, until its program puts it away or another locker comes.
class Spaces {
public:
    /// The one instance, connected on the first call; none where windows cannot be kept above a lock.
    [[nodiscard]] static Spaces* instance();

    [[nodiscard]] std::uint64_t create();
    [[nodiscard]] bool setLevel(std::uint64_t space, std::int32_t level);
    [[nodiscard]] bool show(std::span<const std::int64_t> spaces);
    [[nodiscard]] bool add(std::uint64_t space, std::span<const std::int64_t> windows);

private:
    struct Space {
        std::int32_t level = 0;
        bool isShown = false;
    };
    struct Entry {
        std::uint64_t space = 0;
        Rectangle area;
        bool isMapped = false;
        bool takesInput = true;
        double opacity = 1;
        bool isRaised = false;
        /// Found to draw nothing since it stopped taking input.
        bool isBlank = false;
        /// Has lain beneath a locker since it was last put away.
        bool wasBeneathLocker = false;
        /// Shown nowhere, by an empty outline.
        bool isConcealed = false;
        std::unique_ptr<Carrier> carrier;
    };
    struct Press {
        xcb_window_t window;
        std::uint8_t button;
    };
    /// The windows of a locker that covers the screen: one, or one per monitor.
    struct Lock {
        /// From the top down.
        std::vector<Carrier::Locker> windows;
        /// The lowest of those that are children of the root window; 0 when all are in the overlay.
        xcb_window_t lowestTopLevel = 0;

        /// The window over the monitor where `area` lies, the one that covers the most of it.
        [[nodiscard]] const Carrier::Locker& over(const Rectangle& area) const;
    };

    explicit Spaces(std::unique_ptr<Server> server);
    void run();
    void handle(const xcb_generic_event_t& event);
    void handleStructure(xcb_window_t window, std::uint8_t type);
    void handleRawEvent(std::uint16_t type, std::uint8_t deviceButton, xcb_timestamp_t time);

    /// Brings every window to where it belongs now; changes nothing that is already right.
    void place();
    [[nodiscard]] std::optional<Lock> findLocker();
    /// Whether a window that the pointer is over but the root window did not list a moment before came
    /// or went meanwhile, rather than being the overlay.
    [[nodiscard]] bool cameOrWent(xcb_window_t window) const;
    /// Whether `window` lies above `sibling`, both children of the root window.
    [[nodiscard]] bool isAbove(xcb_window_t window, xcb_window_t sibling) const;
    void putBeneath(xcb_window_t window, xcb_window_t sibling) const;
    [[nodiscard]] bool isWanted(const Entry& entry) const;
    /// Out of sight beneath the locker, all of its windows.
    void hideBeneath(xcb_window_t window, const Lock& lock) const;
    /// Gives the window an empty outline, so that it shows nowhere, or its own again.
    void conceal(xcb_window_t window, Entry& entry, bool isConcealed) const;
    void readState(xcb_window_t window, Entry& entry) const;
    [[nodiscard]] bool takesInput(xcb_window_t window) const;
    /// After the carrier showed the window's picture: follows what the window has become since.
    void shown(xcb_window_t window, Entry& entry);
    void followPointer();
    void readButtonMap();
    void send(std::uint8_t type, xcb_window_t window, std::uint8_t button, xcb_timestamp_t time);

    std::mutex mutex_;
    std::unique_ptr<Server> server_;
    std::map<std::uint64_t, Space> spaces_;
    std::uint64_t lastSpace_ = 0;
    std::map<xcb_window_t, Entry> entries_;
    xcb_window_t watchedOverlay_ = 0;
    bool isWatchingRoot_ = false;
    std::uint32_t pointerEvents_ = 0;
    std::optional<Press> press_;
    /// The button that each of the device's buttons stands for: raw events carry the device's own numbers.
    std::vector<std::uint8_t> buttonMap_;
};

} // namespace lyrewave::abovelock
