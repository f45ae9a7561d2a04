// lyrewave-screen-capture <file.png>: saves what the X display in DISPLAY shows, once two pictures taken
// a tenth of a second apart agree, so that no animation is caught halfway (at most 5 s of looking).
// lyrewave-screen-capture --check: only says, by its exit status, whether the display can be reached.

#include <QImage>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <thread>

namespace {

QImage capture(xcb_connection_t* connection, xcb_screen_t* screen) {
    const auto cookie = xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, 0, 0,
                                      screen->width_in_pixels, screen->height_in_pixels, ~0U);
    const std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> reply(
        xcb_get_image_reply(connection, cookie, nullptr), &std::free);
    if (!reply || reply->depth != 24)
        return {};
    return QImage(xcb_get_image_data(reply.get()), screen->width_in_pixels, screen->height_in_pixels,
                  QImage::Format_RGB32)
        .copy();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: lyrewave-screen-capture <file.png>\n", stderr);
        return EXIT_FAILURE;
    }
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fputs("lyrewave-screen-capture: cannot connect to the display\n", stderr);
        return EXIT_FAILURE;
    }
    if (std::string_view(argv[1]) == "--check") {
        xcb_disconnect(connection);
        return EXIT_SUCCESS;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    QImage previous = capture(connection, screen);
    for (int attempt = 0; attempt < 50; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        QImage next = capture(connection, screen);
        if (next == previous)
            break;
        previous = std::move(next);
    }
    xcb_disconnect(connection);
    if (previous.isNull() || !previous.save(argv[1], "PNG")) {
        std::fprintf(stderr, "lyrewave-screen-capture: cannot save %s\n", argv[1]);
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
