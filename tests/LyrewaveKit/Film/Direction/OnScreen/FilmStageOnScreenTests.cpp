/*
 * Replays the pointer paths of the built-in film script on a virtual X display and checks that a
 * window at the stage's place hears them where the script put them. The mapping turns each stage
 * point into a global pixel, the display posts it as input, and the window collects, on a
 * connection of its own, the events that the server sends back. A click of button 3 closes each
 * shot as a marker, so reading stops only after the shot's own input has come through. The window
 * must exist on the server before the first input, and the marker must be posted last.
 */
#include "LyrewaveKit/Film/Direction/FilmScreenMapping.h"
#include "LyrewaveKit/Film/Direction/FilmScript.h"
#include "Platform/Desktop/Screens/Screens.h"
#include "tests/support/Display/VirtualDisplay.h"

#include <gmock/gmock.h>

#include <chrono>
#include <cmath>

#include <poll.h>

namespace lyrewave::test {
namespace {

namespace Event = FilmPointerEventCase;

/// A window of the stage's size at the stage's place, on a connection of its own, that hears the pointer.
class StageWindow {
public:
    explicit StageWindow(FilmPoint topLeft) : connection_(xcb_connect(nullptr, nullptr)) {
        // xcb_connect reports failure through the connection's error state and not through a null
        // pointer, so this check has to come before the first use of the setup data.
        if (xcb_connection_has_error(connection_))
            throw std::runtime_error("no connection to the X server");
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        window_ = xcb_generate_id(connection_);
        // The server reads the values in the order of their mask bits, lowest first: 1 belongs to
        // override-redirect, the rest to the event mask. Override-redirect keeps a window manager
        // from moving or framing the window, which would shift each coordinate heard.
        const std::uint32_t values[] = {1, XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_BUTTON_PRESS |
                                               XCB_EVENT_MASK_BUTTON_RELEASE};
        // With a border of 0 the window's inner origin is topLeft itself, so for a stage at x 80
        // an event at root_x 100 has event_x 20.
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root,
                          static_cast<std::int16_t>(topLeft.x), static_cast<std::int16_t>(topLeft.y), 1280,
                          720, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                          XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
        xcb_map_window(connection_, window_);
        // Input is posted from elsewhere, so the window has to be mapped on the server before the
        // constructor returns. Without this wait the first moves could pass before there is a
        // window to hear them.
        roundTrip();
    }
    // A copy would disconnect the same connection a second time.
    StageWindow(const StageWindow&) = delete;
    StageWindow& operator=(const StageWindow&) = delete;
    // Closing the connection also destroys the window, as the server frees a client's resources
    // when it leaves.
    ~StageWindow() { xcb_disconnect(connection_); }

    // One event, copied out of the xcb buffer. The button is 0 for motion; `window` counts from
    // the window's top left corner and `global` from the root window's.
    struct Heard {
        std::uint8_t type;
        std::uint8_t button;
        FilmPoint window;
        FilmPoint global;
    };

    /// What the window hears until a release of `button`, which the server delivers after all input
    /// posted before it: fake input reaches the window when the server next gets to its input queue,
    /// not before the request that posts it returns. Motion that does not move is left out.
    std::vector<Heard> heardUntilRelease(std::uint8_t button) {
        std::vector<Heard> events;
        // A release that does not arrive ends in an exception after 30 seconds instead of a test
        // that hangs. The steady clock keeps changes of the system time out of this limit.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            xcb_generic_event_t* event = xcb_poll_for_event(connection_);
            if (!event) {
                // Sleeps on the socket for at most 100 ms at a time, so that the deadline is still
                // looked at while nothing comes in.
                pollfd wait{.fd = xcb_get_file_descriptor(connection_), .events = POLLIN};
                ::poll(&wait, 1, 100);
                continue;
            }
            // The top bit only tells that another client sent the event; without it the rest is
            // the plain event type.
            const std::uint8_t type = event->response_type & 0x7F;
            // Stays empty for other kinds of events, which are then freed and passed over.
            std::optional<Heard> heard;
            if (type == XCB_MOTION_NOTIFY) {
                const auto* motion = reinterpret_cast<xcb_motion_notify_event_t*>(event);
                heard = {type,
                         0,
                         {double(motion->event_x), double(motion->event_y)},
                         {double(motion->root_x), double(motion->root_y)}};
            } else if (type == XCB_BUTTON_PRESS || type == XCB_BUTTON_RELEASE) {
                const auto* press = reinterpret_cast<xcb_button_press_event_t*>(event);
                heard = {type,
                         press->detail,
                         {double(press->event_x), double(press->event_y)},
                         {double(press->root_x), double(press->root_y)}};
            }
            // `motion` and `press` point into this buffer, so it can go only after their values
            // have been copied into `heard`.
            std::free(event);
            if (!heard)
                continue;
            // The marking release is left out of the result, but its press is already in it, as
            // the last entry. The caller has to take that off.
            if (heard->type == XCB_BUTTON_RELEASE && heard->button == button)
                return events;
            // The server also reports the pointer where it already was, as after a button's release.
            if (heard->type == XCB_MOTION_NOTIFY && !events.empty() && events.back().window == heard->window)
                continue;
            events.push_back(*heard);
        }
        throw std::runtime_error("the window heard no release of the marking button");
    }

private:
    // The server handles the requests of one connection in order, so a reply to this one means
    // that those before it are done. Waiting for the reply also flushes what xcb has buffered. The
    // reply is allocated for the caller, hence the free.
    void roundTrip() {
        std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }

    xcb_connection_t* connection_;
    xcb_window_t window_ = 0;
};

// Frames by name, handed to each shot to aim its pointer path at. They all lie within 1280 by 720,
// so a point inside them falls on the window.
const FilmFrames measured{
    {"popover.loveButton", {600, 560, 40, 40}},
    {"settings.statusBar.loveToggle", {820, 300, 40, 24}},
    {"widget.Activity.day-23", {700, 400, 20, 20}},
    {"widget.Activity.day-31", {560, 420, 20, 20}},
    {"widget.Activity.day-37", {680, 440, 20, 20}},
    {"widget.GenreTrends.band-1", {400, 300, 120, 30}},
    {"widget.GenreTrends.band-0", {400, 250, 120, 30}},
    {"widget.ListeningClock.hour-19", {500, 300, 30, 30}},
    {"widget.ListeningClock.hour-21", {560, 250, 30, 30}},
    {"widget.ListeningClock.hour-23", {625, 230, 30, 30}},
    {"widget.ListeningClock.hour-1", {690, 250, 30, 30}},
    {"widget.ListeningClock.hour-3", {750, 300, 30, 30}},
};

TEST(FilmStageOnScreen, LandsTheBuiltInPointerPathsOnTheStageWindow) {
    const VirtualDisplay display({1440, 900});
    // A panel of 25 pixels along the top, as the window system describes the screen.
    const std::vector<Screen> screens = arrangedScreens({{.connector = "screen",
                                                          .geometry = {0, 0, 1440, 900},
                                                          .availableGeometry = {0, 25, 1440, 875},
                                                          .isPrimary = true}});
    ASSERT_EQ(screens.size(), 1u);
    const FilmScreenMapping mapping(FilmRect::from(screens[0].visibleFrame), FilmRect::from(screens[0].frame),
                                    screens[0].frame.height);
    // The stage sits in the middle of the whole screen: (1440 - 1280) / 2 = 80 and (900 - 720) / 2
    // = 90. The panel's 25 pixels do not shift it.
    ASSERT_EQ(mapping.stageFrame(), (FilmRect{80, 90, 1280, 720}));
    const FilmPoint topLeft = mapping.globalPoint({0, 0});
    ASSERT_EQ(topLeft, (FilmPoint{80, 90}));
    StageWindow stage(topLeft);

    std::size_t moves = 0;
    std::size_t clicks = 0;
    for (const FilmShot& shot : FilmScript::builtIn().shots) {
        SCOPED_TRACE(shot.id);
        // What the window is to hear of each sample that it hears at all.
        std::vector<std::pair<std::uint8_t, FilmPointerSample>> expected;
        // Starts empty for each shot, so the first move is expected to be heard, and a press
        // before any move fails the check below.
        std::optional<QPoint> last;
        for (const FilmPointerSample& sample : shot.pointerSamples(measured)) {
            // Wheel clicks are no pixel deltas: scrolls are checked by value alone.
            if (std::holds_alternative<Event::Scroll>(sample.event))
                continue;
            const FilmPoint global = mapping.globalPoint(sample.point());
            // The pointer stands on whole pixels. Rounding moves a point by at most half a pixel,
            // which is the tolerance used below: stage x 100.4 is global 180.4, goes to pixel 180
            // and is heard at 100, off by 0.4.
            const QPoint pixel(static_cast<int>(std::lround(global.x)),
                               static_cast<int>(std::lround(global.y)));
            if (std::holds_alternative<Event::Move>(sample.event)) {
                display.movePointer(pixel);
                // Samples closer than a pixel can round to the same place. Those are posted but
                // not expected, which matches the window's own rule of dropping motion that stays
                // put.
                if (pixel != last)
                    expected.emplace_back(XCB_MOTION_NOTIFY, sample);
                last = pixel;
            } else if (std::holds_alternative<Event::Down>(sample.event)) {
                // A button event has no position of its own and happens where the pointer is, so
                // the sample has to agree with the last move.
                ASSERT_EQ(pixel, last) << "a press away from the pointer at " << sample.time;
                display.pressButton();
                expected.emplace_back(XCB_BUTTON_PRESS, sample);
            } else {
                display.releaseButton();
                expected.emplace_back(XCB_BUTTON_RELEASE, sample);
            }
        }
        // The marker: by the time its release is heard, the window has been sent everything posted
        // for this shot.
        display.pressButton(XCB_BUTTON_INDEX_3);
        display.releaseButton(XCB_BUTTON_INDEX_3);
        auto heard = stage.heardUntilRelease(XCB_BUTTON_INDEX_3);
        ASSERT_FALSE(heard.empty() && !expected.empty());
        ASSERT_EQ(heard.back().type, XCB_BUTTON_PRESS);
        // Only the marker's press is left over; without removing it the two lists could not match
        // in length.
        heard.pop_back();

        // The loop pairs the lists by index, so a lost or extra event has to stop the test here.
        ASSERT_EQ(heard.size(), expected.size());
        for (std::size_t index = 0; index < heard.size(); ++index) {
            const auto& [type, sample] = expected[index];
            EXPECT_EQ(heard[index].type, type) << sample.time;
            EXPECT_LE(std::abs(heard[index].window.x - sample.x), 0.5) << sample.time;
            EXPECT_LE(std::abs(heard[index].window.y - sample.y), 0.5) << sample.time;
            // Both sides come from the same event in whole pixels, so the way back from global to
            // stage can be compared exactly.
            EXPECT_EQ(mapping.stagePointFromGlobal(heard[index].global), heard[index].window) << sample.time;
            (type == XCB_MOTION_NOTIFY ? moves : clicks) += 1;
        }
    }
    // Six shots have pointer paths, two of them a click: a press and a release each.
    EXPECT_GT(moves, 6u);
    // The markers do not count here, as their press was popped and their release was not returned.
    EXPECT_EQ(clicks, 4u);
}

} // namespace
} // namespace lyrewave::test
