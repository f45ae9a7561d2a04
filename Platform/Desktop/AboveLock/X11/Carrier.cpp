#include "Carrier.h"

#include "Platform/Pixels/Pixels.h"

#include <xcb/composite.h>
#include <xcb/shape.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>

namespace lyrewave::abovelock {
namespace {

/// How long after the carrier came a locker may still draw its picture: lockers that show one colour
/// first draw theirs within a second or so, later on a busy machine.
constexpr std::uint32_t watchSpan = 10000;
/// How long a locker may take to draw where the carrier stepped aside.
constexpr std::uint32_t asideSpan = 500;
/// What the carrier covers its area with as it comes: near black, and unlikely to be a locker's own
/// background.
constexpr std::uint32_t ownColour = 0x010203;

/// Whether `time` is past `since` by more than `span` milliseconds of the server's clock, which wraps.
bool isPast(xcb_timestamp_t time, xcb_timestamp_t since, std::uint32_t span) {
    const std::uint32_t elapsed = time - since;
    return elapsed > span && elapsed < 0x80000000U;
}

} // namespace

Carrier::Carrier(const Server& server, Locker locker, xcb_window_t source, Rectangle area)
    : server_(server), locker_(locker), source_(source), area_(area) {
    xcb_connection_t* const c = server.connection();
    const auto lockerGeometry = owned(xcb_get_geometry_reply(c, xcb_get_geometry(c, locker.window), nullptr));
    const auto lockerAttributes =
        owned(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, locker.window), nullptr));
    const auto sourceGeometry = owned(xcb_get_geometry_reply(c, xcb_get_geometry(c, source), nullptr));
    const auto sourceAttributes =
        owned(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, source), nullptr));
    if (!lockerGeometry || !lockerAttributes || !sourceGeometry || !sourceAttributes)
        return;
    const auto width = std::uint16_t(area.width);
    const auto height = std::uint16_t(area.height);
    const auto x = std::int16_t(area.x - locker.area.x);
    const auto y = std::int16_t(area.y - locker.area.y);

    // Kept off screen by the carrier itself, whether a compositing manager runs or not, so that its picture
    // stays when a manager comes or goes. Automatically: only one client may keep a window off screen to
    // draw it itself, and that is the compositing manager's place, also one that starts later. The server
    // then draws the source where it is, beneath the locker, and so nowhere on the screen.
    hasRedirected_ =
        server.check(xcb_composite_redirect_window_checked(c, source, XCB_COMPOSITE_REDIRECT_AUTOMATIC));
    contents_ = xcb_generate_id(c);
    if (!server.check(xcb_composite_name_window_pixmap_checked(c, source, contents_))) {
        contents_ = 0;
        return;
    }
    hasAlpha_ = sourceGeometry->depth == 32;

    backdrop_ = xcb_generate_id(c);
    buffer_ = xcb_generate_id(c);
    xcb_create_pixmap(c, lockerGeometry->depth, backdrop_, locker.window, width, height);
    xcb_create_pixmap(c, lockerGeometry->depth, buffer_, locker.window, width, height);
    depth_ = lockerGeometry->depth;
    std::optional<std::uint32_t> colour = readBackdrop();

    // The buffer is the carrier's background, so the server repaints it by itself, and a new frame
    // replaces the old one in one step.
    window_ = xcb_generate_id(c);
    const std::uint32_t values[] = {buffer_, 1};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window_, locker.window, x, y, width, height, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                      XCB_CW_BACK_PIXMAP | XCB_CW_OVERRIDE_REDIRECT, values);
    if (!lockerHasBackground()) {
        // What was read may be the desktop. Covered with the carrier's own colour and uncovered again, the
        // place holds that colour until the locker draws there, which the server asks it to; what the
        // locker draws from then on is watched.
        const xcb_gcontext_t filler = xcb_generate_id(c);
        const std::uint32_t own = ownPixel();
        xcb_create_gc(c, filler, buffer_, XCB_GC_FOREGROUND, &own);
        const xcb_rectangle_t whole{0, 0, width, height};
        xcb_poly_fill_rectangle(c, buffer_, filler, 1, &whole);
        xcb_free_gc(c, filler);
        xcb_map_window(c, window_);
        xcb_unmap_window(c, window_);
        watchLocker();
        colour = readBackdrop();
        isFirstLook_ = holdsOwnColour();
    } else if (colour) {
        watchLocker();
    }

    format_ = server.formatOf(lockerAttributes->visual);
    backdropPicture_ = xcb_generate_id(c);
    bufferPicture_ = xcb_generate_id(c);
    contentsPicture_ = xcb_generate_id(c);
    xcb_render_create_picture(c, backdropPicture_, backdrop_, format_, 0, nullptr);
    xcb_render_create_picture(c, bufferPicture_, buffer_, format_, 0, nullptr);
    xcb_render_create_picture(c, contentsPicture_, contents_, server.formatOf(sourceAttributes->visual), 0,
                              nullptr);
    damage_ = xcb_generate_id(c);
    xcb_damage_create(c, damage_, source, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
    {
        // What the source drew while it lay beneath the locker may be lost, and the first frame of a new
        // off-screen window is a copy of the screen: ask it to draw again.
        xcb_expose_event_t expose{};
        expose.response_type = XCB_EXPOSE;
        expose.window = source;
        expose.width = width;
        expose.height = height;
        xcb_send_event(c, 0, source, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&expose));
    }
    if (isFirstLook_)
        // Until the locker has drawn all of its place, or for a moment.
        stepAside();
    else if (!colour)
        stopWatchingLocker();
}

std::uint32_t Carrier::ownPixel() const {
    return depth_ == 32 ? 0xFF000000 | ownColour : ownColour;
}

bool Carrier::lockerHasBackground() const {
    xcb_connection_t* const c = server_.connection();
    // Two windows of one pixel in the middle of the carrier's place, which the card covers: the lower one
    // of the carrier's own colour, the upper one of the locker's background, which the server paints
    // there when the locker's window has one and leaves as it is when not.
    const auto x = std::int16_t(area_.x - locker_.area.x + area_.width / 2);
    const auto y = std::int16_t(area_.y - locker_.area.y + area_.height / 2);
    const xcb_window_t lower = xcb_generate_id(c);
    const xcb_window_t upper = xcb_generate_id(c);
    const std::uint32_t own[] = {ownPixel(), 1};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, lower, locker_.window, x, y, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, own);
    const std::uint32_t lockers[] = {XCB_BACK_PIXMAP_PARENT_RELATIVE, 1};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, upper, locker_.window, x, y, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                      XCB_CW_BACK_PIXMAP | XCB_CW_OVERRIDE_REDIRECT, lockers);
    xcb_map_window(c, lower);
    xcb_map_window(c, upper);
    const auto image = owned(xcb_get_image_reply(
        c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, upper, 0, 0, 1, 1, UINT32_MAX), nullptr));
    xcb_destroy_window(c, upper);
    xcb_destroy_window(c, lower);
    if (!image || xcb_get_image_data_length(image.get()) < 4)
        return false;
    std::uint32_t pixel = 0;
    std::memcpy(&pixel, xcb_get_image_data(image.get()), sizeof pixel);
    return (pixel & 0xFFFFFF) != ownColour;
}

bool Carrier::holdsOwnColour() const {
    const std::span pixels(reinterpret_cast<const std::uint32_t*>(picture_.pixels.data()),
                           picture_.pixels.size() / 4);
    return std::ranges::any_of(pixels, [](std::uint32_t pixel) { return (pixel & 0xFFFFFF) == ownColour; });
}

void Carrier::watchLocker() {
    xcb_connection_t* const c = server_.connection();
    lockerDamage_ = xcb_generate_id(c);
    xcb_damage_create(c, lockerDamage_, locker_.window, XCB_DAMAGE_REPORT_LEVEL_BOUNDING_BOX);
    // Reported at once as drawn all over: taken back, or drawing within it would not be reported.
    xcb_damage_subtract(c, lockerDamage_, XCB_NONE, XCB_NONE);
}

Carrier::~Carrier() {
    xcb_connection_t* const c = server_.connection();
    if (window_)
        xcb_destroy_window(c, window_);
    for (const xcb_damage_damage_t damage : {damage_, lockerDamage_})
        if (damage)
            xcb_damage_destroy(c, damage);
    if (alarm_)
        xcb_sync_destroy_alarm(c, alarm_);
    if (drawer_)
        xcb_free_gc(c, drawer_);
    for (const xcb_render_picture_t picture :
         {backdropPicture_, bufferPicture_, contentsPicture_, frostedPicture_, frostPicture_})
        if (picture)
            xcb_render_free_picture(c, picture);
    for (const xcb_pixmap_t pixmap : {backdrop_, buffer_, contents_, frosted_, frost_})
        if (pixmap)
            xcb_free_pixmap(c, pixmap);
    if (hasRedirected_)
        xcb_composite_unredirect_window(c, source_, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
    xcb_flush(c);
}

std::optional<std::uint32_t> Carrier::readBackdrop() {
    xcb_connection_t* const c = server_.connection();
    const auto width = std::uint16_t(area_.width);
    const auto height = std::uint16_t(area_.height);
    // Read before the carrier covers it: the locker's own window and what it holds, nothing beneath. A
    // copy leaves out what another window hides of it, and a new pixmap holds whatever its memory held
    // before: black first, so that no stale picture shows there.
    const xcb_gcontext_t copier = xcb_generate_id(c);
    const std::uint32_t settings[] = {0, XCB_SUBWINDOW_MODE_INCLUDE_INFERIORS};
    xcb_create_gc(c, copier, locker_.window, XCB_GC_FOREGROUND | XCB_GC_SUBWINDOW_MODE, settings);
    const xcb_rectangle_t whole{0, 0, width, height};
    xcb_poly_fill_rectangle(c, backdrop_, copier, 1, &whole);
    readSequence_ =
        xcb_copy_area(c, locker_.window, backdrop_, copier, std::int16_t(area_.x - locker_.area.x),
                      std::int16_t(area_.y - locker_.area.y), 0, 0, width, height)
            .sequence;
    xcb_free_gc(c, copier);
    // Kept sharp, to be blurred behind the source's glass once its outline is known.
    picture_ = {};
    std::optional<std::uint32_t> colour;
    if (const auto image = owned(xcb_get_image_reply(
            c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, backdrop_, 0, 0, width, height, UINT32_MAX),
            nullptr));
        image && std::size_t(xcb_get_image_data_length(image.get())) == std::size_t(width) * height * 4) {
        const std::uint8_t* data = xcb_get_image_data(image.get());
        picture_ = {
            .width = width, .height = height, .pixels = {data, data + std::size_t(width) * height * 4}};
        const std::span pixels(reinterpret_cast<const std::uint32_t*>(picture_.pixels.data()),
                               std::size_t(width) * height);
        // The fourth byte is undefined.
        if (std::ranges::all_of(
                pixels, [&](std::uint32_t pixel) { return ((pixel ^ pixels.front()) & 0xFFFFFF) == 0; }))
            colour = pixels.front() & 0xFFFFFF;
        if (!drawer_) {
            drawer_ = xcb_generate_id(c);
            xcb_create_gc(c, drawer_, backdrop_, 0, nullptr);
        }
    }
    surroundings_ = readSurroundings();
    return colour;
}

std::vector<std::uint32_t> Carrier::readSurroundings() const {
    xcb_connection_t* const c = server_.connection();
    const int left = area_.x - locker_.area.x;
    const int top = area_.y - locker_.area.y;
    // The lines of pixels just outside the carrier, where they lie within the locker's window.
    const Rectangle lines[] = {{left, top - 1, area_.width, 1},
                               {left, top + area_.height, area_.width, 1},
                               {left - 1, top, 1, area_.height},
                               {left + area_.width, top, 1, area_.height}};
    std::vector<std::uint32_t> pixels;
    for (const Rectangle& line : lines) {
        if (line.x < 0 || line.y < 0 || line.x + line.width > locker_.area.width ||
            line.y + line.height > locker_.area.height)
            continue;
        const auto image = owned(xcb_get_image_reply(
            c,
            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, locker_.window, std::int16_t(line.x),
                          std::int16_t(line.y), std::uint16_t(line.width), std::uint16_t(line.height),
                          UINT32_MAX),
            nullptr));
        if (!image)
            continue;
        const std::span data(reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(image.get())),
                             std::size_t(xcb_get_image_data_length(image.get())) / 4);
        // The fourth byte is undefined.
        for (const std::uint32_t pixel : data)
            pixels.push_back(pixel & 0xFFFFFF);
    }
    return pixels;
}

void Carrier::lockerDrew(const Rectangle& drawn, xcb_timestamp_t time, std::uint32_t sequence) {
    if (!window_ || !lockerDamage_)
        return;
    xcb_connection_t* const c = server_.connection();
    xcb_damage_subtract(c, lockerDamage_, XCB_NONE, XCB_NONE);
    const Rectangle own{area_.x - locker_.area.x, area_.y - locker_.area.y, area_.width, area_.height};
    if (alarm_) {
        // Drawn where the carrier lay, which the server asked the locker to draw once the carrier had gone
        // from there: the locker's picture of now, whatever it is, as the locker may draw nothing more.
        if (own.overlap(drawn) == 0)
            return;
        if (isFirstLook_) {
            // A report from before the last read tells of what the read holds, as the first one does: the
            // server reports the whole window as drawn as soon as it is watched. Until the locker has
            // drawn all of the place, what is left may still be the desktop's.
            if (std::int32_t(sequence - readSequence_) < 0)
                return;
            const bool isPlain = readBackdrop().has_value();
            if (!holdsOwnColour())
                comeBack(isPlain);
            return;
        }
        comeBackOnNewPicture();
        return;
    }
    if (!watchEnd_)
        watchEnd_ = time + watchSpan;
    if (isPast(time, *watchEnd_, 0)) {
        stopWatchingLocker();
        return;
    }
    // Only the locker draws beyond the carrier, and what it draws within the carrier it cannot
    // show: when its picture all around has changed, that beneath the carrier may have too.
    const bool isAllAround = drawn.x < own.x && drawn.y < own.y &&
                             drawn.x + drawn.width > own.x + own.width &&
                             drawn.y + drawn.height > own.y + own.height;
    if (!isAllAround || readSurroundings() == surroundings_)
        return;
    stepAside();
}

void Carrier::alarmRang() {
    if (!alarm_)
        return;
    // What lies beneath now is the locker's or the carrier's own colour.
    if (isFirstLook_)
        comeBackOnNewPicture();
    else
        comeBack(false);
}

void Carrier::stepAside() {
    xcb_connection_t* const c = server_.connection();
    alarm_ = server_.alarmIn(asideSpan);
    xcb_unmap_window(c, window_);
    xcb_flush(c);
}

void Carrier::comeBackOnNewPicture() {
    const bool isPlain = readBackdrop().has_value();
    if (frosted_)
        makeFrosted();
    comeBack(isFirstLook_ && isPlain);
}

void Carrier::comeBack(bool keepsWatching) {
    xcb_sync_destroy_alarm(server_.connection(), alarm_);
    alarm_ = 0;
    isFirstLook_ = false;
    if (!keepsWatching)
        stopWatchingLocker();
    // The source may have drawn meanwhile, its first frames or all of them.
    compose(opacity_, true);
}

void Carrier::stopWatchingLocker() {
    if (lockerDamage_) {
        xcb_damage_destroy(server_.connection(), lockerDamage_);
        lockerDamage_ = 0;
    }
}

void Carrier::compose(double opacity, bool isRepainted) {
    opacity_ = opacity;
    if (!window_ || alarm_)
        return;
    xcb_connection_t* const c = server_.connection();
    xcb_damage_subtract(c, damage_, XCB_NONE, XCB_NONE);
    if (isRepainted && framesToLearn_ > 0 && hasAlpha_)
        learnOutline();

    const auto width = std::uint16_t(area_.width);
    const auto height = std::uint16_t(area_.height);
    xcb_render_composite(c, XCB_RENDER_PICT_OP_SRC, backdropPicture_, XCB_NONE, bufferPicture_, 0, 0, 0, 0, 0,
                         0, width, height);
    const double visible = std::clamp(opacity, 0.0, 1.0);
    auto solid = [&](double alpha) {
        const xcb_render_picture_t fill = xcb_generate_id(c);
        xcb_render_create_solid_fill(c, fill, {0, 0, 0, std::uint16_t(std::lround(alpha * 0xFFFF))});
        return fill;
    };
    const xcb_render_picture_t mask = visible < 1 ? solid(visible) : XCB_NONE;
    if (frostPicture_) {
        // The locker's picture shows blurred as much as this frame covers it, fully from glass on, as it
        // shows behind a translucent window on a compositing server: a card that draws nothing, or fades
        // out, leaves the picture as sharp as it was.
        const xcb_rectangle_t whole{0, 0, width, height};
        xcb_render_fill_rectangles(c, XCB_RENDER_PICT_OP_SRC, frostPicture_, {0, 0, 0, 0}, 1, &whole);
        xcb_render_composite(c, XCB_RENDER_PICT_OP_ADD, contentsPicture_, mask, frostPicture_, 0, 0, 0, 0, 0,
                             0, width, height);
        const xcb_render_picture_t rest = solid(visible * (255.0 / pixels::glassCover - 1));
        xcb_render_composite(c, XCB_RENDER_PICT_OP_ADD, contentsPicture_, rest, frostPicture_, 0, 0, 0, 0, 0,
                             0, width, height);
        xcb_render_free_picture(c, rest);
        xcb_render_composite(c, XCB_RENDER_PICT_OP_OVER, frostedPicture_, frostPicture_, bufferPicture_, 0, 0,
                             0, 0, 0, 0, width, height);
    }
    xcb_render_composite(c, XCB_RENDER_PICT_OP_OVER, contentsPicture_, mask, bufferPicture_, 0, 0, 0, 0, 0, 0,
                         width, height);
    if (mask)
        xcb_render_free_picture(c, mask);
    xcb_map_window(c, window_);
    xcb_clear_area(c, 0, window_, 0, 0, 0, 0);
    xcb_flush(c);
}

Owned<xcb_get_image_reply_t> Carrier::readContents() const {
    xcb_connection_t* const c = server_.connection();
    auto image = owned(xcb_get_image_reply(c,
                                           xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, contents_, 0, 0,
                                                         std::uint16_t(area_.width),
                                                         std::uint16_t(area_.height), UINT32_MAX),
                                           nullptr));
    const auto pixels = std::size_t(area_.width) * std::size_t(area_.height);
    if (image && (image->depth != 32 || std::size_t(xcb_get_image_data_length(image.get())) < pixels * 4))
        image.reset();
    return image;
}

bool Carrier::showsNothing() const {
    if (!window_ || !hasAlpha_)
        return false;
    const auto image = readContents();
    if (!image)
        return false;
    const auto pixels = std::size_t(area_.width) * std::size_t(area_.height);
    const std::uint8_t* data = xcb_get_image_data(image.get());
    for (std::size_t index = 0; index < pixels; ++index)
        if (data[index * 4 + 3] != 0)
            return false;
    return true;
}

void Carrier::learnOutline() {
    xcb_connection_t* const c = server_.connection();
    const auto image = readContents();
    if (!image)
        return;
    const auto pixels = std::size_t(area_.width) * std::size_t(area_.height);
    const std::uint8_t* data = xcb_get_image_data(image.get());
    // How much of this frame covers what lies beneath it, and so its outline; the source's pixels are in
    // the client's byte order, alpha last. What covers as much as glass counts as glass.
    std::vector<std::uint8_t> cover(pixels);
    for (std::size_t index = 0; index < pixels; ++index)
        cover[index] = std::min(data[index * 4 + 3], pixels::glassCover);
    if (std::ranges::find_if(cover, [](std::uint8_t value) { return value != 0; }) == cover.end())
        return;
    if (!frosted_)
        makeFrosted();
    // Learnt until it has stayed the same for a while, which covers the entrance.
    stableFrames_ = cover == cover_ ? stableFrames_ + 1 : 0;
    if (--framesToLearn_ == 0 || stableFrames_ >= 10)
        framesToLearn_ = 0;
    if (stableFrames_ > 0)
        return;
    cover_ = std::move(cover);

    std::vector<xcb_rectangle_t> spans;
    for (int row = 0; row < area_.height; ++row)
        for (int column = 0; column < area_.width;) {
            const auto at = [&](int x) {
                return cover_[std::size_t(row) * std::size_t(area_.width) + std::size_t(x)] != 0;
            };
            if (!at(column)) {
                ++column;
                continue;
            }
            const int start = column;
            while (column < area_.width && at(column))
                ++column;
            spans.push_back({std::int16_t(start), std::int16_t(row), std::uint16_t(column - start), 1});
        }
    xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_YX_BANDED, window_, 0,
                         0, std::uint32_t(spans.size()), spans.data());
}

void Carrier::makeFrosted() {
    if (picture_.pixels.empty() || !server_.alphaFormat())
        return;
    xcb_connection_t* const c = server_.connection();
    const auto width = std::uint16_t(picture_.width);
    const auto height = std::uint16_t(picture_.height);
    if (!frosted_) {
        frosted_ = xcb_generate_id(c);
        frost_ = xcb_generate_id(c);
        frostedPicture_ = xcb_generate_id(c);
        frostPicture_ = xcb_generate_id(c);
        xcb_create_pixmap(c, depth_, frosted_, backdrop_, width, height);
        xcb_create_pixmap(c, 8, frost_, backdrop_, width, height);
        xcb_render_create_picture(c, frostedPicture_, frosted_, format_, 0, nullptr);
        xcb_render_create_picture(c, frostPicture_, frost_, server_.alphaFormat(), 0, nullptr);
    }

    const pixels::Picture frosted = pixels::frosted(picture_);
    // In strips that each fit in one request.
    const std::size_t row = std::size_t(picture_.width) * 4;
    const std::size_t largest = std::size_t(xcb_get_maximum_request_length(c)) * 4 - 64;
    const int rows = std::max(1, int(largest / row));
    for (int top = 0; top < picture_.height; top += rows) {
        const int count = std::min(rows, picture_.height - top);
        xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, frosted_, drawer_, width, std::uint16_t(count), 0,
                      std::int16_t(top), 0, depth_, std::uint32_t(row * std::size_t(count)),
                      frosted.pixels.data() + row * std::size_t(top));
    }
}

} // namespace lyrewave::abovelock
