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

/// An override-redirect window of the test's own, mapped.
xcb_window_t makeWindow(xcb_connection_t* c, xcb_window_t root, QRect area) {
    const xcb_window_t window = xcb_generate_id(c);
    const std::uint32_t values[] = {0x336699, 1};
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
    const std::int32_t connection = library.mainConnectionID();
    const std::uint64_t space = library.create(connection, 1, nullptr);
    const auto spaceNumber = std::int64_t(space);
    const NumberArray spaces{&spaceNumber, 1};
    const xcb_window_t card = makeWindow(c, root, {388, 188, 504, 326});
    const auto number = std::int64_t(card);
    const NumberArray windows{&number, 1};
    ASSERT_EQ(library.add(connection, space, &windows, 7), SpaceStatus::success);
    ASSERT_EQ(library.setLevel(connection, space, 400), SpaceStatus::success);
    ASSERT_EQ(library.show(connection, &spaces), SpaceStatus::success);

    const xcb_window_t locker = makeWindow(c, root, {0, 0, 1280, 800});
    EXPECT_TRUE(waitUntil([&] { return childrenOf(c, locker).size() == 1; }));
    xcb_disconnect(c);
    server.signal(SIGTERM);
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
