#pragma once

#include "Platform/Pixels/Pixels.h"
#include "Server.h"

#include <xcb/damage.h>

#include <optional>
#include <vector>

namespace lyrewave::abovelock {

/// Shows a window inside a locker's window, as a child of it: no other window can come between them, and
/// the locker never sees itself covered, so it has no reason to raise itself. Without a compositing
/// manager nothing would blend a translucent child with what lies beneath it, so the carrier does that
/// itself: it keeps the source window off screen, and draws its contents over the picture that the
/// locker's own window held there before the carrier covered it, blurred where the source is glass, as
/// a compositing window server would. The desktop beneath is never read.
///
/// A locker's window without a background of its own holds what the screen showed there before, the
/// desktop, until its program draws. Above such a window the carrier comes in two steps. It first covers
/// its place with a colour of its own and at once goes again, which asks the locker to draw there. Once the
/// locker has drawn all of it, the carrier reads the locker's picture and shows itself; a locker that has
/// not within a moment leaves the carrier's colour, near black, where it has not drawn, and the carrier
/// shows over that.
///
/// A locker may show one colour first and its picture a moment later, all around the carrier and, unseen,
/// beneath it. So a carrier that came on one colour watches the locker's drawing for its first seconds:
/// once the locker's picture all around it changes, it steps aside for a moment, so that the locker draws
/// there too, and takes that picture instead. It does so once at most, and then no longer watches.
class Carrier {
public:
    struct Locker {
        xcb_window_t window = 0;
        Rectangle area;
        /// A child of the root window, rather than of the overlay window.
        bool isTopLevel = true;
    };

    /// `area` is where the source window is on the screen; the carrier covers the same pixels.
    Carrier(const Server& server, Locker locker, xcb_window_t source, Rectangle area);
    Carrier(const Carrier&) = delete;
    Carrier& operator=(const Carrier&) = delete;
    /// Leaves the locker's window as it was. Works also when the locker or the source is gone.
    ~Carrier();

    [[nodiscard]] xcb_window_t window() const { return window_; }
    [[nodiscard]] xcb_window_t locker() const { return locker_.window; }
    [[nodiscard]] const Rectangle& area() const { return area_; }
    [[nodiscard]] xcb_damage_damage_t damage() const { return damage_; }
    /// What reports the drawing in the locker's window and in the windows within it, the carrier's own
    /// included, while the carrier watches it; 0 once it does not.
    [[nodiscard]] xcb_damage_damage_t lockerDamage() const { return lockerDamage_; }
    /// The alarm that ends the carrier's stepping aside; 0 while it does not.
    [[nodiscard]] xcb_sync_alarm_t alarm() const { return alarm_; }

    /// Draws the source's current contents at the opacity that it asks for, from 0 to 1; `isRepainted`
    /// when the source has drawn since the last time.
    void compose(double opacity, bool isRepainted);
    /// Whether the source's current contents are wholly transparent, as those of a card that has faded out.
    /// Reads them back, which costs a copy of the window.
    [[nodiscard]] bool showsNothing() const;
    /// Takes the bounds of what has been drawn in the locker's window since the last call, in that window's
    /// coordinates, the server's time of the report, and the number of the last request of this connection
    /// that the server had handled then.
    void lockerDrew(const Rectangle& drawn, xcb_timestamp_t time, std::uint32_t sequence);
    /// To call when `alarm()` rings: a carrier that has stepped aside for as long as a locker takes to draw
    /// comes back.
    void alarmRang();

private:
    /// The source's current contents, four bytes a pixel; nothing when they cannot be read so.
    [[nodiscard]] Owned<xcb_get_image_reply_t> readContents() const;
    /// Reads the locker's picture where the carrier lies, which nothing of the carrier may cover then; its
    /// colour when it is all of one, in the locker's pixel format without the fourth byte.
    std::optional<std::uint32_t> readBackdrop();
    [[nodiscard]] std::vector<std::uint32_t> readSurroundings() const;
    /// The carrier's own colour in the locker's pixel format.
    [[nodiscard]] std::uint32_t ownPixel() const;
    /// Whether the locker's window has a background, which the server paints wherever the window shows
    /// before the locker draws: none where it holds what the screen showed before it came. Changes one
    /// pixel of the locker's picture beneath the carrier, which the locker is asked to draw again.
    [[nodiscard]] bool lockerHasBackground() const;
    /// Whether the picture last read holds the carrier's own colour anywhere.
    [[nodiscard]] bool holdsOwnColour() const;
    void watchLocker();
    void stopWatchingLocker();
    /// Out of sight until the locker has drawn where the carrier lies, or for a moment at most.
    void stepAside();
    /// Shows the carrier again after it stepped aside, over the picture that it read last, and goes on
    /// watching the locker's drawing only when `keepsWatching`.
    void comeBack(bool keepsWatching);
    /// Reads the locker's picture again, as the locker has drawn it beneath the carrier, and comes back; a
    /// first look that found one colour goes on watching.
    void comeBackOnNewPicture();
    void learnOutline();
    /// Makes the locker's picture, blurred, ready to show behind the source's glass.
    void makeFrosted();

    const Server& server_;
    Locker locker_;
    xcb_window_t source_;
    Rectangle area_;
    bool hasRedirected_ = false;
    xcb_window_t window_ = 0;
    xcb_pixmap_t backdrop_ = 0;
    xcb_pixmap_t buffer_ = 0;
    xcb_pixmap_t contents_ = 0;
    xcb_render_picture_t backdropPicture_ = 0;
    xcb_render_picture_t bufferPicture_ = 0;
    xcb_render_picture_t contentsPicture_ = 0;
    // The locker's picture blurred, and how much of it shows in the current frame.
    xcb_pixmap_t frosted_ = 0;
    xcb_render_picture_t frostedPicture_ = 0;
    xcb_pixmap_t frost_ = 0;
    xcb_render_picture_t frostPicture_ = 0;
    xcb_damage_damage_t damage_ = 0;
    xcb_damage_damage_t lockerDamage_ = 0;
    xcb_gcontext_t drawer_ = 0;
    std::uint8_t depth_ = 0;
    xcb_render_pictformat_t format_ = 0;
    bool hasAlpha_ = false;
    // The locker's picture beneath the carrier, as read.
    pixels::Picture picture_;
    // The locker's picture just around the carrier, as read with the picture beneath.
    std::vector<std::uint32_t> surroundings_;
    // The number of the request that read the picture beneath.
    std::uint32_t readSequence_ = 0;
    // When the watch of the locker's drawing ends, from its first report on.
    std::optional<xcb_timestamp_t> watchEnd_;
    // Stepped aside until the locker has drawn beneath, or this rings.
    xcb_sync_alarm_t alarm_ = 0;
    // Stepped aside as the carrier came, to let the locker draw first.
    bool isFirstLook_ = false;
    double opacity_ = 1;
    // How much the source covers of each pixel, up to glass: where it covers anything is the carrier's
    // shape, so that the locker's own drawing stays visible around the card. Reading it back costs a copy
    // of the window, so it is learnt from the first frames only; how blurred the locker's picture shows
    // follows each frame, so that nothing of the glass stays once the source draws nothing there.
    std::vector<std::uint8_t> cover_;
    int framesToLearn_ = 120;
    int stableFrames_ = 0;
};

} // namespace lyrewave::abovelock
