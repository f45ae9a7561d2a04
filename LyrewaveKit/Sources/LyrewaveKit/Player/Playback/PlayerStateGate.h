#pragma once

#include "LyrewaveKit/Player/Model/PlayerState.h"

#include <optional>

namespace lyrewave {

/// Holds back stale reports after a command: for a while, only the state that the command asked for is
/// believed. Times are seconds on the caller's clock.
struct PlayerStateGate {
    std::optional<PlayerState> target;
    double issuedAt = 0;

    void issue(PlayerState state, double at) {
        target = state;
        issuedAt = at;
    }

    void clear() { target.reset(); }

    /// The state to show, or nothing when the observation is to be ignored. Seeing the target does not
    /// open the gate: only the end of the window or `clear` does.
    [[nodiscard]] std::optional<PlayerState> reconcile(std::optional<PlayerState> incoming, double at,
                                                       double window) {
        if (!target)
            return incoming;
        if (window <= at - issuedAt) {
            target.reset();
            return incoming;
        }
        return incoming == target ? incoming : std::nullopt;
    }

    bool operator==(const PlayerStateGate&) const = default;
};

} // namespace lyrewave
