// A screen saver module for xsecurelock and xscreensaver that shows a picture: the PNG file named by
// LOCKER_PICTURE, drawn into the window that the locker names in XSCREENSAVER_WINDOW, from its top left
// corner. It becomes the window's background, so the server draws it again whenever the window is exposed,
// and the program then waits until the locker ends it or the display goes away. With LOCKER_PICTURE_DELAY
// it draws that many milliseconds late, as a module that loads a large picture.

#include <QImage>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

namespace {

int fail(const char* why) {
    std::fprintf(stderr, "lyrewave-picture-saver: %s\n", why);
    return EXIT_FAILURE;
}

} // namespace

int main() {
    const char* const windowName = std::getenv("XSCREENSAVER_WINDOW");
    const char* const pictureName = std::getenv("LOCKER_PICTURE");
    if (windowName == nullptr || pictureName == nullptr)
        return fail("XSCREENSAVER_WINDOW and LOCKER_PICTURE must be set");
    const auto window = static_cast<xcb_window_t>(std::strtoul(windowName, nullptr, 0));
    QImage picture;
    if (!picture.load(QString::fromLocal8Bit(pictureName), "png"))
        return fail("the picture cannot be read");

    xcb_connection_t* const c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c) != 0)
        return fail("cannot connect to the display");
    const std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr), &std::free);
    if (!geometry)
        return fail("the saver window does not exist");
    if (geometry->depth != 24 && geometry->depth != 32)
        return fail("the saver window is not a true-colour window");

    // Pixels of 32 bits, blue first: what a server of 24 or 32 bits of depth takes on this machine.
    picture = picture.scaled(geometry->width, geometry->height).convertToFormat(QImage::Format_RGB32);
    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    xcb_create_pixmap(c, geometry->depth, pixmap, window, geometry->width, geometry->height);
    const xcb_gcontext_t gc = xcb_generate_id(c);
    xcb_create_gc(c, gc, pixmap, 0, nullptr);
    // In bands of rows that each fit within one request.
    const auto rowBytes = std::uint32_t(picture.bytesPerLine());
    const std::uint32_t maximum = xcb_get_maximum_request_length(c) * 4 - 64;
    const int band = std::max(1, int(maximum / rowBytes));
    for (int top = 0; top < picture.height(); top += band) {
        const int rows = std::min(band, picture.height() - top);
        xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, std::uint16_t(picture.width()),
                      std::uint16_t(rows), 0, std::int16_t(top), 0, geometry->depth,
                      rowBytes * std::uint32_t(rows), picture.constScanLine(top));
    }
    if (const char* const delay = std::getenv("LOCKER_PICTURE_DELAY"))
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(delay)));
    xcb_change_window_attributes(c, window, XCB_CW_BACK_PIXMAP, &pixmap);
    xcb_clear_area(c, 0, window, 0, 0, 0, 0);
    xcb_flush(c);

    while (xcb_generic_event_t* const event = xcb_wait_for_event(c))
        std::free(event);
    xcb_disconnect(c);
    return EXIT_SUCCESS;
}
