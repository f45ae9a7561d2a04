#pragma once

#include "tests/support/Display/VirtualDisplay.h"

#include <QColor>
#include <QRect>

namespace lyrewave::bench {

/// The card of the display's one screen, as it shows in pixels read back from the X server.
class CardPixels {
public:
    /// With `topOnly`, only the card's top row is looked at for whether it shows: a locker's prompt may
    /// cover the rest.
    CardPixels(const test::VirtualDisplay& display, QColor background, bool topOnly = false);

    /// The card lies in the middle of its window, which has room around it for the shadow.
    void placeIn(QRect window);

    /// Any pixel of the card's frame that is not the desktop's.
    [[nodiscard]] bool anyShown() const;
    /// Its white transport symbols, which only a card that is drawn in full has.
    [[nodiscard]] bool drawn() const;

    /// A point of the card, in its own points from its top left.
    [[nodiscard]] QPoint at(QPoint inCard) const { return frame_.topLeft() + inCard; }

    static constexpr QPoint playPause{200, 151};
    static constexpr QPoint love{370, 32};

private:
    const test::VirtualDisplay& display_;
    QRgb background_;
    bool topOnly_;
    QRect frame_;
};

} // namespace lyrewave::bench
