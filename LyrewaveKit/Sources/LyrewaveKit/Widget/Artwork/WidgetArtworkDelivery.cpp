/*
 * Chooses one action by checks whose order matters: whether the page can take anything, whether it
 * may have artwork, whether there is any, and last whether it differs from what was sent.
 */
#include "LyrewaveKit/Widget/Artwork/WidgetArtworkDelivery.h"

namespace lyrewave {

WidgetArtworkDelivery WidgetArtworkDelivery::plan(bool canDeliver, bool artworkAllowed,
                                                  const std::optional<Bytes>& current,
                                                  const std::optional<Bytes>& lastSent, bool resend) {
    if (!canDeliver)
        return {Keep{}};
    if (!artworkAllowed)
        return lastSent || resend ? WidgetArtworkDelivery{Forget{}} : WidgetArtworkDelivery{Keep{}};
    if (!current)
        return !lastSent && !resend ? WidgetArtworkDelivery{Keep{}} : WidgetArtworkDelivery{Clear{}};
    // An empty `lastSent` equals no bytes, so a first picture is sent, even one of zero length.
    if (!resend && lastSent == current)
        return {Keep{}};
    return {Send{*current}};
}

} // namespace lyrewave
