#include "Platform/Desktop/AboveLock/SpaceOperations.h"
#include "tests/support/Display/VirtualDisplay.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Waiting.h"

#include <QImage>
#include <gtest/gtest.h>
#include <xcb/shape.h>

#include <algorithm>
#include <csignal>
#include <span>

#include <dlfcn.h>

// The library as the program loads it. It connects once per process, to the display of its first call,
// so each test here needs a process of its own, as ctest gives it.

namespace lyrewave::test {
namespace {

using namespace abovelock;

struct Library {
    Library() : handle(::dlopen(built("Frameworks/libLyrewaveAboveLock.so").c_str(), RTLD_NOW | RTLD_LOCAL)) {
        if (!handle)
            throw std::runtime_error(::dlerror());
    }
    template <class Function>
    Function find(const char* symbol) const {
        return reinterpret_cast<Function>(::dlsym(handle, symbol));
    }

    void* handle;
    MainConnectionID mainConnectionID = find<MainConnectionID>(SpaceSymbols::mainConnectionID);
    SpaceCreate create = find<SpaceCreate>(SpaceSymbols::spaceCreate);
    SpaceSetAbsoluteLevel setLevel = find<SpaceSetAbsoluteLevel>(SpaceSymbols::setAbsoluteLevel);
    ShowSpaces show = find<ShowSpaces>(SpaceSymbols::showSpaces);
    SpaceAddWindowsAndRemoveFromSpaces add =
        find<SpaceAddWindowsAndRemoveFromSpaces>(SpaceSymbols::addWindows);
};

/// An override-redirect window of the test's own, mapped; a window as others are, with `isOverride` false.
/// It takes the number given, else a new one.
xcb_window_t makeWindow(xcb_connection_t* c, xcb_window_t root, QRect area, bool isOverride = true,
                        std::uint32_t colour = 0x336699, xcb_window_t number = XCB_NONE) {
    const xcb_window_t window = number ? number : xcb_generate_id(c);
    const std::uint32_t values[] = {colour, isOverride ? 1U : 0U};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, root, std::int16_t(area.x()), std::int16_t(area.y()),
                      std::uint16_t(area.width()), std::uint16_t(area.height()), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_map_window(c, window);
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    return window;
}

xcb_window_t makeWindow(const VirtualDisplay& display, QRect area) {
    return makeWindow(display.connection(), display.root(), area);
}

std::vector<xcb_window_t> childrenOf(xcb_connection_t* c, xcb_window_t window) {
    const auto tree = ownedReply(xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
    const std::span children(xcb_query_tree_children(tree.get()),
                             std::size_t(xcb_query_tree_children_length(tree.get())));
    return {children.begin(), children.end()};
}

std::vector<xcb_window_t> childrenOf(const VirtualDisplay& display, xcb_window_t window) {
    return childrenOf(display.connection(), window);
}

/// Puts the windows into a new space of their own, above the lock, and shows it, as the program does.
void showAboveTheLock(const Library& library, std::initializer_list<xcb_window_t> windows) {
    const std::int32_t connection = library.mainConnectionID();
    const auto space = std::int64_t(library.create(connection, 1, nullptr));
    const NumberArray spaces{&space, 1};
    const std::vector<std::int64_t> numbers(windows.begin(), windows.end());
    const NumberArray added{numbers.data(), numbers.size()};
    if (library.add(connection, std::uint64_t(space), &added, 7) != SpaceStatus::success ||
        library.setLevel(connection, std::uint64_t(space), 400) != SpaceStatus::success ||
        library.show(connection, &spaces) != SpaceStatus::success)
        throw std::runtime_error("the library refused the windows");
}

/// Whether the window holds one window, shown, as a locker's window holds the carrier of a card.
bool isShownInside(const VirtualDisplay& display, xcb_window_t locker) {
    xcb_connection_t* const c = display.connection();
    const auto carriers = childrenOf(display, locker);
    if (carriers.size() != 1)
        return false;
    // The library may have destroyed it meanwhile.
    const auto attributes =
        replyIfAny(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, carriers[0]), nullptr));
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

/// Whether the pixel at `at` is the colour of the test's windows.
bool showsCardColour(const VirtualDisplay& display, QPoint at) {
    return (display.screenshot(QRect(at, QSize(1, 1))).pixel(0, 0) & 0xFFFFFF) == 0x336699;
}

TEST(SpaceLibrary, RefusesWhatItDoesNotKnow) {
    const VirtualDisplay display;
    const Library library;
    const std::int32_t connection = library.mainConnectionID();
    ASSERT_EQ(connection, 1);
    const std::uint64_t space = library.create(connection, 1, nullptr);
    ASSERT_NE(space, 0U);
    const std::int64_t unknownSpace = std::int64_t(space) + 1;
    const std::int64_t noWindow = 0;
    const std::int64_t goneWindow = 0x7FFFFF;
    const NumberArray unknown{&unknownSpace, 1};
    const NumberArray none{&noWindow, 1};
    const NumberArray gone{&goneWindow, 1};

    const std::pair<std::int32_t, std::int32_t> cases[] = {
        {library.setLevel(connection + 1, space, 400), SpaceStatus::invalidConnection},
        {library.setLevel(connection, space + 1, 400), SpaceStatus::illegalArgument},
        {library.show(connection, nullptr), SpaceStatus::illegalArgument},
        {library.show(connection, &unknown), SpaceStatus::illegalArgument},
        {library.add(connection, space, &none, 7), SpaceStatus::illegalArgument},
        {library.add(connection, space, &gone, 7), SpaceStatus::illegalArgument},
        {library.add(connection, space + 1, &none, 7), SpaceStatus::illegalArgument},
        {library.setLevel(connection, space, 400), SpaceStatus::success},
    };
    for (std::size_t index = 0; const auto& [status, expected] : cases)
        EXPECT_EQ(status, expected) << "case " << index++;
    EXPECT_EQ(library.create(connection + 1, 1, nullptr), 0U);
}

TEST(SpaceLibrary, RaisesItsWindowsWithoutALockerAndCarriesThemInsideOne) {
    const VirtualDisplay display;
    const Library library;
    const std::int32_t connection = library.mainConnectionID();
    const std::uint64_t space = library.create(connection, 1, nullptr);
    const auto spaceNumber = std::int64_t(space);
    const NumberArray spaces{&spaceNumber, 1};

    const xcb_window_t card = makeWindow(display, {388, 188, 504, 326});
    const xcb_window_t other = makeWindow(display, {0, 0, 300, 300});
    const auto number = std::int64_t(card);
    const NumberArray windows{&number, 1};
    ASSERT_EQ(library.add(connection, space, &windows, 7), SpaceStatus::success);
    EXPECT_EQ(childrenOf(display, display.root()).back(), other)
        << "not before the space is shown and raised";

    ASSERT_EQ(library.setLevel(connection, space, 400), SpaceStatus::success);
    ASSERT_EQ(library.show(connection, &spaces), SpaceStatus::success);
    EXPECT_TRUE(waitUntil([&] { return childrenOf(display, display.root()).back() == card; }));

    // A locker covers the screen: the card goes inside it, and the locker's window stays as it was.
    const xcb_window_t locker = makeWindow(display, display.bounds());
    ASSERT_TRUE(waitUntil([&] { return childrenOf(display, locker).size() == 1; }));
    const auto roots = childrenOf(display, display.root());
    EXPECT_EQ(roots.back(), locker);
    EXPECT_LT(std::ranges::find(roots, card), std::ranges::find(roots, locker));
    const auto geometry = ownedReply(xcb_get_geometry_reply(
        display.connection(), xcb_get_geometry(display.connection(), locker), nullptr));
    EXPECT_EQ(QRect(geometry->x, geometry->y, geometry->width, geometry->height), display.bounds());
    const auto carrier = ownedReply(xcb_get_geometry_reply(
        display.connection(), xcb_get_geometry(display.connection(), childrenOf(display, locker).front()),
        nullptr));
    EXPECT_EQ(QRect(carrier->x, carrier->y, carrier->width, carrier->height), QRect(388, 188, 504, 326));

    // The locker ends before the screen is said to be unlocked: the card, which lay beneath it, shows
    // nowhere rather than on the desktop, and goes inside the next locker.
    const QRect cardArea(388, 188, 504, 326);
    const auto showsAWindow = [&] {
        const QImage shot = display.screenshot(cardArea);
        const std::span pixels(reinterpret_cast<const QRgb*>(shot.constBits()),
                               std::size_t(shot.width() * shot.height()));
        return std::ranges::any_of(pixels, [](QRgb pixel) { return (pixel & 0xFFFFFF) == 0x336699; });
    };
    xcb_destroy_window(display.connection(), locker);
    xcb_flush(display.connection());
    EXPECT_TRUE(waitUntil([&] { return !showsAWindow(); })) << "the card shows on the desktop";
    EXPECT_EQ(childrenOf(display, display.root()).back(), card) << "it stays where it lay";

    const xcb_window_t next = makeWindow(display, display.bounds());
    ASSERT_TRUE(waitUntil([&] { return childrenOf(display, next).size() == 1; }));
    const auto outline = ownedReply(xcb_shape_query_extents_reply(
        display.connection(), xcb_shape_query_extents(display.connection(), card), nullptr));
    EXPECT_FALSE(outline->bounding_shaped) << "the card inside the next locker has no outline of its own";

    // The card's window goes: so does what carried it.
    xcb_destroy_window(display.connection(), card);
    xcb_flush(display.connection());
    EXPECT_TRUE(waitUntil([&] { return childrenOf(display, next).empty(); }));
}

TEST(SpaceLibrary, AWindowCarriedOnALockersColourComesBackWhenTheLockerRepaintsAllAroundIt) {
    const VirtualDisplay display;
    const Library library;
    showAboveTheLock(library, {makeWindow(display, {388, 188, 504, 326})});

    // A locker of one colour, which then paints itself all over in another and draws nothing more: its
    // window's own colour is all that shows where the carrier stepped aside.
    xcb_connection_t* const c = display.connection();
    const xcb_window_t locker = makeWindow(c, display.root(), display.bounds(), true, 0x202020);
    const auto carrierIsShown = [&] { return isShownInside(display, locker); };
    ASSERT_TRUE(waitUntil(carrierIsShown));

    const xcb_gcontext_t painter = xcb_generate_id(c);
    const std::uint32_t green = 0x00AA00;
    xcb_create_gc(c, painter, locker, XCB_GC_FOREGROUND, &green);
    const xcb_rectangle_t whole{0, 0, std::uint16_t(display.bounds().width()),
                                std::uint16_t(display.bounds().height())};
    xcb_poly_fill_rectangle(c, locker, painter, 1, &whole);
    xcb_free_gc(c, painter);
    xcb_flush(c);
    // The carrier may step aside for a moment, and then it comes back.
    EXPECT_TRUE(waitUntil([&] { return carrierIsShown() && showsCardColour(display, QPoint(640, 350)); }))
        << "the carrier did not come back";
}

TEST(SpaceLibrary, WorksOnTheScreenThatTheDisplaysNameChooses) {
    ChildProcess server({"Xvfb", "-displayfd", "1", "-noreset", "-nolisten", "tcp", "-screen", "0",
                         "640x480x24", "-screen", "1", "1280x800x24"});
    const std::string name = ':' + server.firstLine() + ".1";
    ::setenv("DISPLAY", name.c_str(), 1);
    int screen = 0;
    xcb_connection_t* c = xcb_connect(name.c_str(), &screen);
    ASSERT_EQ(screen, 1);
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    xcb_screen_next(&screens);
    const xcb_window_t root = screens.data->root;

    const Library library;
    showAboveTheLock(library, {makeWindow(c, root, {388, 188, 504, 326})});

    const xcb_window_t locker = makeWindow(c, root, {0, 0, 1280, 800});
    EXPECT_TRUE(waitUntil([&] { return childrenOf(c, locker).size() == 1; }));
    xcb_disconnect(c);
    server.signal(SIGTERM);
}

QRect areaOf(xcb_connection_t* c, xcb_window_t window) {
    const auto geometry = ownedReply(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    return {geometry->x, geometry->y, geometry->width, geometry->height};
}

/// A screen of two monitors side by side, of different sizes, as RandR tells them.
constexpr QSize wideScreen{2304, 800};
constexpr QRect leftMonitor{0, 0, 1280, 800};
constexpr QRect rightMonitor{1280, 0, 1024, 768};

/// The card windows in a shown space, one in the middle of each monitor, as the program makes them.
struct CardsOnMonitors {
    explicit CardsOnMonitors(const VirtualDisplay& display, const Library& library)
        : leftWindow(makeWindow(display, left)), rightWindow(makeWindow(display, right)) {
        showAboveTheLock(library, {leftWindow, rightWindow});
    }

    static constexpr QRect left{388, 237, 504, 326};
    static constexpr QRect right{1540, 221, 504, 326};
    xcb_window_t leftWindow;
    xcb_window_t rightWindow;
};

/// Another client of the display, as a locker is.
struct Client {
    Client() : connection(xcb_connect(nullptr, nullptr)) {
        if (xcb_connection_has_error(connection))
            throw std::runtime_error("cannot connect to the display");
    }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;
    ~Client() { xcb_disconnect(connection); }

    [[nodiscard]] xcb_window_t root() const {
        return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    }

    xcb_connection_t* connection;
};

/// A window of the test's own with an alpha channel, as a card's glass is: the card's colour at half
/// strength everywhere.
xcb_window_t makeGlassWindow(const VirtualDisplay& display, QRect area) {
    xcb_connection_t* const c = display.connection();
    const xcb_screen_t* const screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    xcb_visualid_t visual = 0;
    for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem && !visual;
         xcb_depth_next(&depths))
        if (depths.data->depth == 32 && xcb_depth_visuals_length(depths.data) > 0)
            visual = xcb_depth_visuals(depths.data)->visual_id;
    if (!visual)
        throw std::runtime_error("the display has no visual with an alpha channel");
    const xcb_colormap_t colours = xcb_generate_id(c);
    xcb_create_colormap(c, XCB_COLORMAP_ALLOC_NONE, colours, display.root(), visual);
    const xcb_window_t window = xcb_generate_id(c);
    // Premultiplied: 0x336699 at half strength.
    const std::uint32_t values[] = {0x801A334D, 0, 1, colours};
    xcb_create_window(
        c, 32, window, display.root(), std::int16_t(area.x()), std::int16_t(area.y()),
        std::uint16_t(area.width()), std::uint16_t(area.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, visual,
        XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_COLORMAP, values);
    xcb_map_window(c, window);
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    return window;
}

TEST(SpaceLibrary, ALockersWindowThatHoldsTheDesktopStillNeverShowsItBehindTheGlass) {
    const VirtualDisplay display;
    const Library library;
    xcb_connection_t* const c = display.connection();
    // A red desktop of two shades, so that it is no plain colour, and the card's glass above it.
    const QRect cardArea(388, 188, 504, 326);
    makeWindow(c, display.root(), display.bounds(), false, 0xFF0000);
    makeWindow(c, display.root(), cardArea.adjusted(0, 0, -cardArea.width() / 2, 0), false, 0xC00000);
    const xcb_window_t card = makeGlassWindow(display, cardArea);
    showAboveTheLock(library, {card});
    const auto isReddish = [](QRgb pixel) { return qRed(pixel) > qGreen(pixel) + 64; };

    // A locker's window with no background of its own holds, until it draws, what the screen showed
    // where it lies. Two such lockers here are still busy when their windows show: one then draws where
    // the server asks it to, as toolkits do; the other draws only later, all over at once, and from then on
    // where it is asked to. The third has a black background and draws its picture over it once, before
    // anything else can see its window, and never again: the card shows over that picture.
    enum class Drawing { whenAsked, later, once };
    struct Case {
        const char* name;
        Drawing drawing;
        QRgb picture;
    };
    const Client locker;
    for (const auto& [name, drawing, picture] :
         {Case{"draws when asked", Drawing::whenAsked, qRgb(0, 0xAA, 0)},
          Case{"draws later", Drawing::later, qRgb(0x80, 0x80, 0x80)},
          Case{"draws once over its background", Drawing::once, qRgb(0x60, 0x60, 0xC0)}}) {
        xcb_connection_t* const l = locker.connection;
        const xcb_window_t window = xcb_generate_id(l);
        const bool hasBackground = drawing == Drawing::once;
        const std::uint32_t withBackground[] = {0x000000, 1, XCB_EVENT_MASK_EXPOSURE};
        xcb_create_window(
            l, XCB_COPY_FROM_PARENT, window, locker.root(), 0, 0, std::uint16_t(display.bounds().width()),
            std::uint16_t(display.bounds().height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
            (hasBackground ? XCB_CW_BACK_PIXEL : 0U) | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK,
            hasBackground ? withBackground : withBackground + 1);
        const xcb_gcontext_t painter = xcb_generate_id(l);
        const std::uint32_t colour = picture & 0xFFFFFF;
        xcb_create_gc(l, painter, window, XCB_GC_FOREGROUND, &colour);
        const auto paint = [&](xcb_rectangle_t area) {
            xcb_poly_fill_rectangle(l, window, painter, 1, &area);
            xcb_flush(l);
        };
        const xcb_rectangle_t whole{0, 0, std::uint16_t(display.bounds().width()),
                                    std::uint16_t(display.bounds().height())};
        if (hasBackground)
            xcb_grab_server(l);
        xcb_map_window(l, window);
        if (hasBackground) {
            paint(whole);
            xcb_ungrab_server(l);
        }
        // Shown before the test looks.
        std::free(xcb_get_input_focus_reply(l, xcb_get_input_focus(l), nullptr));
        // What the glass shows whenever it shows, from the locker's mapping on, until the card is back on
        // the locker's picture: until then the locker's own window may show the desktop beside it, and
        // where the card is yet to come.
        bool showedRed = false;
        bool isBusy = true;
        const auto cardShows = [&](QRgb expected) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(l)) {
                const auto& expose = *reinterpret_cast<const xcb_expose_event_t*>(event);
                const bool isAfterMapping =
                    expose.width == display.bounds().width() && expose.height == display.bounds().height();
                if ((event->response_type & 0x7F) == XCB_EXPOSE && !(isBusy && isAfterMapping) &&
                    (drawing == Drawing::whenAsked || (drawing == Drawing::later && !isBusy))) {
                    paint({std::int16_t(expose.x), std::int16_t(expose.y), expose.width, expose.height});
                }
                std::free(event);
            }
            const bool wasShown = isShownInside(display, window);
            const QImage shot = display.screenshot(cardArea);
            const bool isShown = wasShown && isShownInside(display, window);
            const std::span pixels(reinterpret_cast<const QRgb*>(shot.constBits()),
                                   std::size_t(shot.width() * shot.height()));
            showedRed = showedRed || (isShown && std::ranges::any_of(pixels, isReddish));
            // The card's colour at half strength over the expected picture; away from the middle, where
            // the library tells whether the locker's window has a background by a pixel of its own.
            const QRgb middle = shot.pixel(shot.width() / 2 - 40, shot.height() / 2);
            const auto near = [](int value, int wanted) { return std::abs(value - wanted) <= 8; };
            return isShown && near(qRed(middle), 0x1A + qRed(expected) / 2) &&
                   near(qGreen(middle), 0x33 + qGreen(expected) / 2) &&
                   near(qBlue(middle), 0x4D + qBlue(expected) / 2);
        };
        if (drawing == Drawing::later) {
            EXPECT_TRUE(waitUntil([&] { return cardShows(qRgb(0, 0, 0)); })) << name << ": not on black";
            paint(whole);
            isBusy = false;
        }
        EXPECT_TRUE(waitUntil([&] { return cardShows(picture); }))
            << name << ": not on the locker's picture but " << std::hex
            << display.screenshot(QRect(cardArea.center() - QPoint(40, 0), QSize(1, 1))).pixel(0, 0)
            << ", carried " << isShownInside(display, window) << ", beside "
            << display.screenshot(QRect(10, 10, 1, 1)).pixel(0, 0);
        EXPECT_FALSE(showedRed) << name << ": the desktop showed behind the glass";
        // Once the card shows nowhere, this library has let go of the locker that ended: the next
        // locker, which does not draw its picture again, finds it as it drew it.
        xcb_destroy_window(l, window);
        xcb_flush(l);
        ASSERT_TRUE(waitUntil([&] {
            const auto outline =
                ownedReply(xcb_shape_query_extents_reply(c, xcb_shape_query_extents(c, card), nullptr));
            return outline->bounding_shaped && outline->bounding_shape_extents_width == 0;
        }));
    }
}

TEST(SpaceLibrary, ALockerWindowThatTakesTheNumberOfOneJustGoneCarriesTheCardAgain) {
    const VirtualDisplay display;
    const Library library;
    showAboveTheLock(library, {makeWindow(display, {388, 188, 504, 326})});
    const Client locker;
    xcb_connection_t* const l = locker.connection;
    const xcb_window_t window = makeWindow(l, locker.root(), display.bounds());
    ASSERT_TRUE(waitUntil([&] { return isShownInside(display, window); }));

    // A locker ends and another window of its client takes its number at once, before this library has
    // heard of the end: it is a locker of its own, which carries the card anew.
    xcb_grab_server(l);
    xcb_destroy_window(l, window);
    makeWindow(l, locker.root(), display.bounds(), true, 0x202020, window);
    xcb_ungrab_server(l);
    std::free(xcb_get_input_focus_reply(l, xcb_get_input_focus(l), nullptr));
    EXPECT_TRUE(waitUntil([&] { return isShownInside(display, window); })) << "the card is not carried";
}

TEST(SpaceLibrary, WindowsThatComeAndGoUnderThePointerLeaveALockersPictureAsItWas) {
    const VirtualDisplay display;
    const Library library;
    const xcb_window_t card = makeWindow(display, {388, 188, 504, 326});
    showAboveTheLock(library, {card});
    // A locker of a black background, which draws its picture once before anything else can see it and
    // never again: whatever uncovers its window leaves black there.
    const Client locker;
    xcb_connection_t* const l = locker.connection;
    const QRect screen = display.bounds();
    const xcb_window_t window = xcb_generate_id(l);
    const std::uint32_t values[] = {0x000000, 1};
    xcb_create_window(l, XCB_COPY_FROM_PARENT, window, locker.root(), 0, 0, std::uint16_t(screen.width()),
                      std::uint16_t(screen.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    const xcb_gcontext_t painter = xcb_generate_id(l);
    const std::uint32_t picture = 0x6060C0;
    xcb_create_gc(l, painter, window, XCB_GC_FOREGROUND, &picture);
    const xcb_rectangle_t whole{0, 0, std::uint16_t(screen.width()), std::uint16_t(screen.height())};
    xcb_grab_server(l);
    xcb_map_window(l, window);
    xcb_poly_fill_rectangle(l, window, painter, 1, &whole);
    xcb_ungrab_server(l);
    std::free(xcb_get_input_focus_reply(l, xcb_get_input_focus(l), nullptr));
    ASSERT_TRUE(waitUntil([&] { return isShownInside(display, window); }));

    // Small windows of another client come and go under the pointer, far from the card, while this
    // library looks for the locker after each.
    const QPoint pointer = screen.bottomRight() - QPoint(80, 80);
    display.movePointer(pointer);
    const Client other;
    for (int round = 0; round < 300; ++round) {
        const xcb_window_t passing =
            makeWindow(other.connection, other.root(), QRect(pointer - QPoint(5, 5), QSize(10, 10)));
        xcb_destroy_window(other.connection, passing);
    }
    std::free(xcb_get_input_focus_reply(other.connection, xcb_get_input_focus(other.connection), nullptr));
    // The card raised above the locker, which this library undoes once it has heard of all before.
    xcb_connection_t* const c = display.connection();
    const std::uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(c, card, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    xcb_flush(c);
    ASSERT_TRUE(waitUntil([&] { return childrenOf(display, display.root()).back() == window; }));

    // Nothing has uncovered the locker's window: its picture is whole away from where they passed.
    for (const QPoint at : {screen.topLeft(), screen.topRight(), screen.bottomLeft(), QPoint(200, 600)})
        EXPECT_EQ(display.screenshot(QRect(at, QSize(1, 1))).pixel(0, 0) & 0xFFFFFF, picture)
            << at.x() << ", " << at.y();
}

TEST(SpaceLibrary, ACardThatTakesClicksAgainTakesThemOnceItsNewPictureShowsWhileTheLibraryIsBusy) {
    const VirtualDisplay display;
    const Library library;
    xcb_connection_t* const c = display.connection();
    // Another window, beneath the locker, whose moves this library hears of as of any other.
    const xcb_window_t other = makeWindow(c, display.root(), {0, 0, 40, 40}, false);
    const QRect cardArea(388, 188, 504, 326);
    const xcb_window_t card = makeWindow(display, cardArea);
    showAboveTheLock(library, {card});
    const xcb_window_t locker = makeWindow(c, display.root(), display.bounds(), true, 0x202020);
    ASSERT_TRUE(waitUntil([&] { return isShownInside(display, locker); }));

    const auto paint = [&](std::uint32_t colour) {
        const xcb_gcontext_t painter = xcb_generate_id(c);
        xcb_create_gc(c, painter, card, XCB_GC_FOREGROUND, &colour);
        const xcb_rectangle_t whole{0, 0, std::uint16_t(cardArea.width()), std::uint16_t(cardArea.height())};
        xcb_poly_fill_rectangle(c, card, painter, 1, &whole);
        xcb_free_gc(c, painter);
    };
    const auto shows = [&](std::uint32_t colour) {
        return (display.screenshot(QRect(cardArea.center(), QSize(1, 1))).pixel(0, 0) & 0xFFFFFF) == colour;
    };
    const auto isCardBeneath = [&] {
        const auto roots = childrenOf(display, display.root());
        return std::ranges::find(roots, card) < std::ranges::find(roots, locker);
    };

    // The card fades out: it takes no click, and draws on. Once its last picture shows, this library has
    // heard of all before.
    xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED, card, 0, 0, 0,
                         nullptr);
    paint(0x996633);
    xcb_flush(c);
    ASSERT_TRUE(waitUntil([&] { return shows(0x996633); }));

    // It comes back. This library hears first of its new picture, which it shows as it is by then, then
    // of the locker lowered beneath the card, which it undoes, then of a great many moves of the other
    // window, and last of the card taking clicks again.
    xcb_grab_server(c);
    paint(0x339966);
    const std::uint32_t below[] = {card, XCB_STACK_MODE_BELOW};
    xcb_configure_window(c, locker, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, below);
    for (std::uint32_t move = 0; move < 3000; ++move) {
        const std::uint32_t x = move % 2;
        xcb_configure_window(c, other, XCB_CONFIG_WINDOW_X, &x);
    }
    xcb_shape_mask(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, card, 0, 0, XCB_NONE);
    xcb_ungrab_server(c);
    xcb_flush(c);

    // A click once the card shows again reaches it, although this library is still busy with the moves.
    ASSERT_TRUE(waitUntil(isCardBeneath));
    ASSERT_TRUE(shows(0x339966));
    display.click(cardArea.center());
    EXPECT_TRUE(waitUntil([&] {
        bool isPressed = false;
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            const auto& press = *reinterpret_cast<const xcb_button_press_event_t*>(event);
            isPressed =
                isPressed || ((event->response_type & 0x7F) == XCB_BUTTON_PRESS && press.event == card);
            std::free(event);
        }
        return isPressed;
    })) << "the click was missed";
}

TEST(SpaceLibrary, CarriesEachWindowInsideTheLockersWindowOverItsMonitor) {
    const VirtualDisplay display(wideScreen, {leftMonitor, rightMonitor});
    const Library library;
    const CardsOnMonitors cards(display, library);
    xcb_connection_t* c = display.connection();

    // A locker that covers each monitor with a window of its own, and grabs the pointer.
    const Client locker;
    const xcb_window_t onLeft = makeWindow(locker.connection, locker.root(), leftMonitor);
    const xcb_window_t onRight = makeWindow(locker.connection, locker.root(), rightMonitor);
    ASSERT_EQ(ownedReply(xcb_grab_pointer_reply(locker.connection,
                                                xcb_grab_pointer(locker.connection, 0, onRight, 0,
                                                                 XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC,
                                                                 XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
                                                nullptr))
                  ->status,
              XCB_GRAB_STATUS_SUCCESS);
    ASSERT_TRUE(waitUntil([&] { return isShownInside(display, onLeft) && isShownInside(display, onRight); }))
        << "the cards are not carried inside the locker";
    EXPECT_EQ(areaOf(c, childrenOf(display, onLeft).front()), CardsOnMonitors::left);
    EXPECT_EQ(areaOf(c, childrenOf(display, onRight).front()), CardsOnMonitors::right.translated(-1280, 0));

    // Beneath both of the locker's windows, which stay as they were, on top.
    const auto roots = childrenOf(display, display.root());
    const auto lowest = std::min(std::ranges::find(roots, onLeft), std::ranges::find(roots, onRight));
    EXPECT_EQ(roots.end() - lowest, 2);
    for (const xcb_window_t card : {cards.leftWindow, cards.rightWindow})
        EXPECT_LT(std::ranges::find(roots, card), lowest);
    EXPECT_EQ(areaOf(c, onLeft), leftMonitor);
    EXPECT_EQ(areaOf(c, onRight), rightMonitor);

    // Despite the grab, a click on the right card reaches it, once.
    std::vector<std::pair<std::uint8_t, xcb_window_t>> heard;
    const auto hear = [&] {
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            const auto& button = *reinterpret_cast<const xcb_button_press_event_t*>(event);
            const std::uint8_t type = event->response_type & 0x7F;
            if (type == XCB_BUTTON_PRESS || type == XCB_BUTTON_RELEASE)
                heard.emplace_back(type, button.event);
            std::free(event);
        }
        return heard.size() >= 2;
    };
    display.click(CardsOnMonitors::right.center());
    ASSERT_TRUE(waitUntil(hear));
    const std::vector<std::pair<std::uint8_t, xcb_window_t>> expected{
        {XCB_BUTTON_PRESS, cards.rightWindow}, {XCB_BUTTON_RELEASE, cards.rightWindow}};
    EXPECT_EQ(heard, expected);
}

TEST(SpaceLibrary, TakesWindowsOverEachMonitorForALockerOnlyWhenOneClientMadeThemAll) {
    const VirtualDisplay display(wideScreen, {leftMonitor, rightMonitor});
    const Library library;
    const CardsOnMonitors cards(display, library);
    const Client first;
    const Client second;
    struct Window {
        QRect area;
        const Client* client;
        bool isOverride = true;
    };
    struct Case {
        const char* name;
        std::vector<Window> windows;
        bool isLocker;
    };
    const Case cases[] = {
        {"one client over each monitor", {{leftMonitor, &first}, {rightMonitor, &first}}, true},
        {"a pixel short all round",
         {{leftMonitor.adjusted(1, 1, -1, -1), &first}, {rightMonitor.adjusted(1, 1, -1, -1), &first}},
         true},
        {"one monitor left uncovered", {{leftMonitor, &first}}, false},
        {"a client for each monitor", {{leftMonitor, &first}, {rightMonitor, &second}}, false},
        {"a window over both monitors",
         {{leftMonitor, &first}, {rightMonitor.adjusted(-200, 0, 0, 0), &first}},
         false},
        {"a window that is not override-redirect",
         {{leftMonitor, &first}, {rightMonitor, &first, false}},
         false},
    };
    for (const auto& [name, windows, isLocker] : cases) {
        std::vector<std::pair<const Client*, xcb_window_t>> made;
        for (const Window& window : windows)
            made.emplace_back(window.client, makeWindow(window.client->connection, window.client->root(),
                                                        window.area, window.isOverride));
        // Beneath them, a locker's window over the whole screen, which carries the cards when those
        // windows are none.
        const xcb_window_t whole = xcb_generate_id(second.connection);
        const std::uint32_t values[] = {0x000000, 1};
        xcb_create_window(second.connection, XCB_COPY_FROM_PARENT, whole, second.root(), 0, 0,
                          std::uint16_t(wideScreen.width()), std::uint16_t(wideScreen.height()), 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        const std::uint32_t below[] = {made.front().second, XCB_STACK_MODE_BELOW};
        xcb_configure_window(second.connection, whole,
                             XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, below);
        xcb_map_window(second.connection, whole);
        // Made before this test's own connection asks after it.
        std::free(
            xcb_get_input_focus_reply(second.connection, xcb_get_input_focus(second.connection), nullptr));

        const auto carrierOfRight = [&]() -> xcb_window_t {
            for (const auto& [client, window] : made)
                if (areaOf(client->connection, window).intersects(CardsOnMonitors::right) &&
                    !childrenOf(display, window).empty())
                    return window;
            return childrenOf(display, whole).empty() ? XCB_NONE : whole;
        };
        ASSERT_TRUE(waitUntil([&] { return carrierOfRight() != XCB_NONE; })) << name;
        EXPECT_EQ(carrierOfRight() != whole, isLocker) << name;

        for (const auto& [client, window] : made)
            xcb_destroy_window(client->connection, window);
        xcb_destroy_window(second.connection, whole);
        for (const Client* client : {&first, &second})
            xcb_flush(client->connection);
        ASSERT_TRUE(waitUntil([&] {
            const auto roots = childrenOf(display, display.root());
            return std::ranges::none_of(roots, [&](xcb_window_t window) { return window == whole; });
        }));
    }
}

/// Names the window manager on the root window, as one that follows the desktop conventions does.
void announceWindowManager(const VirtualDisplay& display, std::string_view name) {
    xcb_connection_t* c = display.connection();
    auto atom = [&](std::string_view text) {
        return ownedReply(xcb_intern_atom_reply(
                              c, xcb_intern_atom(c, 0, std::uint16_t(text.size()), text.data()), nullptr))
            ->atom;
    };
    const xcb_window_t manager = makeWindow(display, {0, 0, 1, 1});
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, display.root(), atom("_NET_SUPPORTING_WM_CHECK"),
                        XCB_ATOM_WINDOW, 32, 1, &manager);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, manager, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 8,
                        std::uint32_t(name.size()), name.data());
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

TEST(SpaceLibrary, UnderGnomesShellThereIsNoConnection) {
    const VirtualDisplay display;
    announceWindowManager(display, "GNOME Shell");
    EXPECT_EQ(Library().mainConnectionID(), 0);
}

TEST(SpaceLibrary, UnderAnotherWindowManagerThereIsOne) {
    const VirtualDisplay display;
    announceWindowManager(display, "Xfwm4");
    EXPECT_EQ(Library().mainConnectionID(), 1);
}

TEST(SpaceLibrary, WithoutADisplayThereIsNoConnection) {
    ::unsetenv("DISPLAY");
    EXPECT_EQ(Library().mainConnectionID(), 0);
}

} // namespace
} // namespace lyrewave::test
