#pragma once

#include "Platform/Async/Observable.h"
#include "Platform/Desktop/Bus/Bus.h"

#include <memory>

namespace lyrewave {

/// Whether the user asked the desktop for less motion, as the desktop's settings portal reports it:
/// "reduced-motion" of "org.freedesktop.appearance", else GNOME's "enable-animations" turned off. Without
/// a portal, or before it answers, motion is allowed. Follows later changes. Main thread only.
class ReducedMotion {
public:
    /// The process's one follower of the session bus, made on first use.
    [[nodiscard]] static ReducedMotion& shared();

    explicit ReducedMotion(Bus bus);
    ReducedMotion(const ReducedMotion&) = delete;
    ReducedMotion& operator=(const ReducedMotion&) = delete;
    ~ReducedMotion();

    [[nodiscard]] bool isRequested() const { return requested_.get(); }
    [[nodiscard]] const Observable<bool>& requested() const { return requested_; }

private:
    class Listener;
    friend class Listener;

    void settle();

    Observable<bool> requested_{false};
    /// What each source says, when it has said anything.
    std::optional<bool> appearance_;
    std::optional<bool> gnome_;
    std::unique_ptr<Listener> listener_;
};

} // namespace lyrewave
