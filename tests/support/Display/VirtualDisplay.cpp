/*
 * Runs an Xvfb server as a child process and works on it as an ordinary X client over one XCB
 * connection. The constructor learns the display's name, connects, lays out the monitors and only
 * then sets `DISPLAY`, so that programs started afterwards land on this server. The other methods
 * take pictures of the root window, probe what other clients have claimed, or feed in pointer and
 * key events.
 */
#include "tests/support/Display/VirtualDisplay.h"

#include "tests/support/Waiting.h"

#include <xcb/composite.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <csignal>
#include <span>

namespace lyrewave::test {

// With `-displayfd 1` the server picks a free display number itself and prints it when it is
// ready. `-noreset` keeps its state when the last client leaves.
VirtualDisplay::VirtualDisplay(QSize size, const std::vector<QRect>& monitors)
    : size_(size),
      server_({"Xvfb", "-displayfd", "1", "-noreset", "-nolisten", "tcp", "-dpi", "96", "-screen", "0",
               std::to_string(size.width()) + 'x' + std::to_string(size.height()) + "x24"}) {
    // Waits for the server as well as naming it: a first line of `7` gives the display `:7`.
    const std::string name = ':' + server_.firstLine();
    connection_ = xcb_connect(name.c_str(), nullptr);
    // `xcb_connect` gives a connection object even on failure, so the error has to be asked for.
    if (xcb_connection_has_error(connection_))
        throw std::runtime_error("cannot connect to " + name);
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    if (!monitors.empty())
        setMonitors(monitors, name);
    ::setenv("DISPLAY", name.c_str(), 1);
}

void VirtualDisplay::setMonitors(const std::vector<QRect>& monitors, const std::string& name) const {
    // Builds pixels, millimetres and offset for each monitor. One of 1920 by 1080 at the origin
    // becomes `1920/508x1080/285+0+0`, as 1920 * 254 / 960 is 508 and 285.75 is cut to 285.
    for (std::size_t index = 0; index < monitors.size(); ++index) {
        const QRect& area = monitors[index];
        // At 96 dots an inch.
        const std::string geometry =
            std::to_string(area.width()) + '/' + std::to_string(area.width() * 254 / 960) + 'x' +
            std::to_string(area.height()) + '/' + std::to_string(area.height() * 254 / 960) + '+' +
            std::to_string(area.x()) + '+' + std::to_string(area.y());
        // The first monitor takes the server's output, `screen`, and the others have none. The
        // display is passed explicitly because `DISPLAY` is set only after this.
        if (ChildProcess({"xrandr", "--setmonitor", "monitor-" + std::to_string(index + 1), geometry,
                          index == 0 ? "screen" : "none"},
                         {{"DISPLAY", name}})
                .wait() != 0)
            throw std::runtime_error("the X server refused a monitor");
    }
}

VirtualDisplay::~VirtualDisplay() {
    ::unsetenv("DISPLAY");
    xcb_disconnect(connection_);
    // Asked rather than killed, so that it removes its socket.
    server_.signal(SIGTERM);
    // The result can be ignored: if the server outstays the wait, the destructor of `server_`
    // kills it.
    std::ignore = waitUntil([this] { return !server_.isRunning(); });
}

// The area must lie within the screen, as the server answers a request beyond it with an error
// instead of a picture.
QImage VirtualDisplay::screenshot(QRect area) const {
    const auto request = xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_, std::int16_t(area.x()),
                                       std::int16_t(area.y()), std::uint16_t(area.width()),
                                       std::uint16_t(area.height()), UINT32_MAX);
    const auto reply = ownedReply(xcb_get_image_reply(connection_, request, nullptr));
    // The inner image only refers to the reply's memory, which is freed on return, so a deep copy
    // is needed.
    QImage image =
        QImage(xcb_get_image_data(reply.get()), area.width(), area.height(), QImage::Format_RGB32).copy();
    // The server leaves the fourth byte undefined, where Qt expects full opacity.
    for (QRgb& value : std::span(reinterpret_cast<QRgb*>(image.bits()), image.sizeInBytes() / sizeof(QRgb)))
        value |= 0xFF000000;
    return image;
}

QColor VirtualDisplay::pixel(QPoint position) const {
    return screenshot({position, QSize(1, 1)}).pixelColor(0, 0);
}

// Tries to take both devices itself, since X has no request that asks who holds them. Only when
// both are refused as already grabbed is the answer true; a grab of the pointer alone gives false.
bool VirtualDisplay::isInputGrabbed() const {
    xcb_connection_t* c = connection_;
    const auto pointer = ownedReply(xcb_grab_pointer_reply(
        c, xcb_grab_pointer(c, 0, root_, 0, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, 0, 0, 0), nullptr));
    const auto keyboard = ownedReply(xcb_grab_keyboard_reply(
        c, xcb_grab_keyboard(c, 0, root_, 0, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC), nullptr));
    // Had either succeeded, no other client would hold it: give it back.
    xcb_ungrab_pointer(c, 0);
    xcb_ungrab_keyboard(c, 0);
    xcb_flush(c);
    return pointer->status == XCB_GRAB_STATUS_ALREADY_GRABBED &&
           keyboard->status == XCB_GRAB_STATUS_ALREADY_GRABBED;
}

bool VirtualDisplay::isComposited() const {
    xcb_connection_t* c = connection_;
    // The selection that a compositing manager for screen 0 owns by convention; 13 is the length
    // of its name.
    const auto atom =
        ownedReply(xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, 13, "_NET_WM_CM_S0"), nullptr));
    const auto owner =
        ownedReply(xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom->atom), nullptr));
    // Without an owner the answer is settled. An owner alone is not taken as proof, hence the
    // probe below.
    if (owner->owner == XCB_NONE)
        return false;
    // A manager keeps every child of the root window off screen, those made later included, and only one
    // client can do so for a window itself: a new window that this client cannot keep off screen is kept
    // so by the manager. Another client that keeps only some window of its own off screen tells nothing.
    const xcb_window_t probe = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, probe, root_, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    // The checked request waits for the server's verdict, so the window is destroyed only after
    // the attempt has been judged.
    xcb_generic_error_t* const refusal =
        xcb_request_check(c, xcb_composite_redirect_window_checked(c, probe, XCB_COMPOSITE_REDIRECT_MANUAL));
    const bool isRefused = refusal != nullptr;
    std::free(refusal);
    xcb_destroy_window(c, probe);
    xcb_flush(c);
    return isRefused;
}

void VirtualDisplay::setBackground(QColor colour) const {
    // Drops the alpha byte, as the screen has a depth of 24 bits.
    const std::uint32_t value = colour.rgb() & 0xFFFFFF;
    xcb_change_window_attributes(connection_, root_, XCB_CW_BACK_PIXEL, &value);
    // A new background does not repaint the window by itself. Clearing with width and height 0
    // reaches to the window's far edges, and waiting for the check means that a screenshot taken
    // next shows the colour.
    std::free(xcb_request_check(connection_, xcb_clear_area_checked(connection_, 0, root_, 0, 0, 0, 0)));
}

// For a motion event, a detail of 0 means an absolute position and not an offset.
void VirtualDisplay::movePointer(QPoint position) const {
    fakeInput(XCB_MOTION_NOTIFY, 0, position);
}

void VirtualDisplay::pressButton(std::uint8_t button) const {
    fakeInput(XCB_BUTTON_PRESS, button);
}

void VirtualDisplay::releaseButton(std::uint8_t button) const {
    fakeInput(XCB_BUTTON_RELEASE, button);
}

void VirtualDisplay::click(QPoint position, std::uint8_t button) const {
    movePointer(position);
    pressButton(button);
    releaseButton(button);
}

void VirtualDisplay::typeKey(xcb_keysym_t symbol) const {
    const xcb_setup_t& setup = *xcb_get_setup(connection_);
    // Key codes lie between 8 and 255, so the count is at most 248 and fits a byte.
    const auto count = std::uint8_t(setup.max_keycode - setup.min_keycode + 1);
    const auto mapping = ownedReply(xcb_get_keyboard_mapping_reply(
        connection_, xcb_get_keyboard_mapping(connection_, setup.min_keycode, count), nullptr));
    // The reply's length is counted in units of four bytes, the size of one symbol, so it is also
    // the number of symbols.
    const std::span symbols(xcb_get_keyboard_mapping_keysyms(mapping.get()), mapping->length);
    const auto found = std::ranges::find(symbols, symbol);
    if (found == symbols.end())
        throw std::runtime_error("no key bears that symbol");

    // The table holds a fixed number of symbols for each key in turn. With codes from 8 and 7
    // symbols a key, index 212 gives 8 + 212 / 7 = 38. The column is dropped and no modifier is
    // pressed, so the symbol should be one that the key gives by itself.
    const auto key =
        std::uint8_t(setup.min_keycode + (found - symbols.begin()) / mapping->keysyms_per_keycode);
    fakeInput(XCB_KEY_PRESS, key);
    fakeInput(XCB_KEY_RELEASE, key);
}

void VirtualDisplay::fakeInput(std::uint8_t type, std::uint8_t detail, QPoint position) const {
    const auto request =
        xcb_test_fake_input_checked(connection_, type, detail, XCB_CURRENT_TIME, root_,
                                    std::int16_t(position.x()), std::int16_t(position.y()), 0);
    // Waits for the server's verdict, so when this returns the server has processed the event,
    // though the receiving program may not have.
    if (xcb_generic_error_t* error = xcb_request_check(connection_, request)) {
        std::free(error);
        throw std::runtime_error("the X server refused the input");
    }
}

// Copies the identifiers before the reply is freed, from the bottom window to the top one. A
// failed query, as for a window that is gone, gives an empty list.
std::vector<xcb_window_t> childrenOf(xcb_connection_t* connection, xcb_window_t parent) {
    const auto tree =
        ownedReply(xcb_query_tree_reply(connection, xcb_query_tree(connection, parent), nullptr));
    if (!tree)
        return {};
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    return {children, children + xcb_query_tree_children_length(tree.get())};
}

// Judges by brightness, in a strip of 240 by 40 pixels at a fixed offset from the card's corner. A
// pixel counts when even its darkest channel is above 200, so near-white counts and pure yellow,
// with a blue of 0, does not. More than 60 of the 9600 pixels have to count.
bool showsCardControls(const VirtualDisplay& display, QPoint card) {
    const QImage row = display.screenshot(QRect(card + QPoint(80, 132), QSize(240, 40)));
    int bright = 0;
    for (int y = 0; y < row.height(); ++y)
        for (int x = 0; x < row.width(); ++x) {
            const QColor colour = row.pixelColor(x, y);
            bright += std::min({colour.red(), colour.green(), colour.blue()}) > 200 ? 1 : 0;
        }
    return bright > 60;
}

} // namespace lyrewave::test
