#pragma once

#include "Platform/Base/Bytes.h"

#include <variant>

namespace lyrewave {

namespace PlayerArtworkLookupCase {
/// The artwork's image bytes.
struct Found {
    Bytes data;
    bool operator==(const Found&) const = default;
};
/// The player holds no artwork for the track, or the track is not in its library.
struct Absent {
    bool operator==(const Absent&) const = default;
};
/// The lookup was impossible, went wrong or gave nothing usable.
struct Failed {
    bool operator==(const Failed&) const = default;
};
} // namespace PlayerArtworkLookupCase

/// The outcome of a library-artwork lookup.
struct PlayerArtworkLookupResult
    : std::variant<PlayerArtworkLookupCase::Found, PlayerArtworkLookupCase::Absent,
                   PlayerArtworkLookupCase::Failed> {
    using variant::variant;

    [[nodiscard]] static PlayerArtworkLookupResult found(Bytes data) {
        return PlayerArtworkLookupCase::Found{std::move(data)};
    }
    [[nodiscard]] static PlayerArtworkLookupResult absent() { return PlayerArtworkLookupCase::Absent{}; }
    [[nodiscard]] static PlayerArtworkLookupResult failed() { return PlayerArtworkLookupCase::Failed{}; }

    /// The bytes of `found`, else nothing.
    [[nodiscard]] const Bytes* data() const {
        const auto* found = std::get_if<PlayerArtworkLookupCase::Found>(this);
        return found ? &found->data : nullptr;
    }

    bool operator==(const PlayerArtworkLookupResult&) const = default;
};

} // namespace lyrewave
