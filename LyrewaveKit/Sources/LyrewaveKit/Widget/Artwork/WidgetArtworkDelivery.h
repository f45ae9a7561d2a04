#pragma once

#include "Platform/Base/Bytes.h"

#include <optional>
#include <variant>

namespace lyrewave {

/// What to do with one page's artwork.
struct WidgetArtworkDelivery {
    /// Deliver these bytes and remember them as the last sent.
    struct Send {
        Bytes bytes;
        bool operator==(const Send&) const = default;
    };
    /// Nothing: the page shows the right artwork, or none is to be delivered now.
    struct Keep {
        bool operator==(const Keep&) const = default;
    };
    /// Tell the page to show none; nothing counts as sent.
    struct Clear {
        bool operator==(const Clear&) const = default;
    };
    /// The page may hold no artwork: remove it there and forget what was sent.
    struct Forget {
        bool operator==(const Forget&) const = default;
    };

    std::variant<Send, Keep, Clear, Forget> value;

    /// Nothing goes while the page cannot take it; a page that may have no artwork ends without it; a
    /// resend disregards what was sent last, and otherwise the same bytes never go twice.
    [[nodiscard]] static WidgetArtworkDelivery plan(bool canDeliver, bool artworkAllowed,
                                                    const std::optional<Bytes>& current,
                                                    const std::optional<Bytes>& lastSent, bool resend);

    bool operator==(const WidgetArtworkDelivery&) const = default;
};

} // namespace lyrewave
