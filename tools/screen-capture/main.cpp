// lyrewave-screen-capture <file.png>: saves what the X display in DISPLAY shows, once two pictures taken
// a tenth of a second apart agree, so that no animation is caught halfway (at most 5 s of looking).
// lyrewave-screen-capture --check: only says, by its exit status, whether the display can be reached.

#include "tools/Arguments/ToolArguments.h"

#include <QImage>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

namespace {

using namespace lyrewave;

constexpr tool::Usage usage{
    .name = "lyrewave-screen-capture",
    .text = "usage: lyrewave-screen-capture <file.png>\n"
            "       lyrewave-screen-capture --check\n"
            "Saves what the X display in DISPLAY shows as a PNG file, once it stands still; with --check\n"
            "only tells, by the exit status, whether the display can be reached.\n"};

constexpr tool::Option options[] = {{"--check"}};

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

int captureScreen(const tool::CommandLine& line) {
    const bool checks = line.has("--check");
    if (checks ? !line.operands().empty() : line.operands().size() != 1) {
        if (!checks && line.operands().empty())
            throw tool::MissingArguments();
        throw tool::ArgumentError(checks ? "--check takes no file"
                                         : "takes one file, not " + std::to_string(line.operands().size()));
    }
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fputs("lyrewave-screen-capture: cannot connect to the display\n", stderr);
        return EXIT_FAILURE;
    }
    if (checks) {
        xcb_disconnect(connection);
        return EXIT_SUCCESS;
    }
    const std::string& file = line.operands().front();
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
    if (previous.isNull() || !previous.save(QString::fromStdString(file), "PNG")) {
        std::fprintf(stderr, "lyrewave-screen-capture: cannot save %s\n", file.c_str());
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}

} // namespace

int main(int argc, char** argv) {
    return tool::run(usage, argc, argv, options, captureScreen);
}
