#pragma once

#include <variant>

namespace lyrewave {

namespace PresentationCommitCase {

struct Deferred {
    double seconds = 0;
    bool operator==(const Deferred&) const = default;
};

struct CommitNow {
    bool operator==(const CommitNow&) const = default;
};

} // namespace PresentationCommitCase

/// A presentation change made at once or after a grace period.
struct PresentationCommit
    : std::variant<PresentationCommitCase::Deferred, PresentationCommitCase::CommitNow> {
    using variant::variant;

    [[nodiscard]] static PresentationCommit deferred(double seconds) {
        return PresentationCommitCase::Deferred{seconds};
    }
    [[nodiscard]] static PresentationCommit commitNow() { return PresentationCommitCase::CommitNow{}; }
};

/// Lets a missing track wait out a short gap, such as the one between two tracks, before the empty state
/// shows.
struct EmptyStateGrace {
    /// Seconds.
    double grace;

    [[nodiscard]] PresentationCommit decision(bool hasTrack) const {
        return hasTrack ? PresentationCommit::commitNow() : PresentationCommit::deferred(grace);
    }
};

} // namespace lyrewave
