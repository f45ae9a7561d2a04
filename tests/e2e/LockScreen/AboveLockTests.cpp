#include "Platform/Files/Folders.h"
#include "tests/Platform/Desktop/LockState/Service/LockService.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Display/VirtualDisplay.h"
#include "tests/support/Idleness.h"
#include "tests/support/Sandbox.h"
#include "tests/support/TestLog.h"
#include "tests/support/Waiting.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QUrl>
#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <span>

#include <pwd.h>
#include <unistd.h>

// The player card above real lockers, under a virtual display with real input. The desktop beneath the
// locker is red, so any red pixel on the screen is the desktop showing through.

namespace lyrewave::test {
namespace {

constexpr QRect cardWindow{388, 188, 504, 326};
constexpr QRect pane = cardWindow.adjusted(52, 52, -52, -52);
constexpr QPoint lockerSample{200, 700};

struct Setup {
    const char* locker;
    bool hasCompositor;
    /// Two monitors of 1280 by 800 side by side, with a card in the same place on each.
    bool hasTwoMonitors = false;
};

std::string nameOf(const testing::TestParamInfo<Setup>& info) {
    std::string name = std::string(info.param.locker) +
                       (info.param.hasCompositor ? "WithCompositor" : "Alone") +
                       (info.param.hasTwoMonitors ? "OnTwoMonitors" : "");
    std::erase(name, '-');
    return name;
}

/// Where each monitor's top left corner is.
std::vector<QPoint> monitorCorners(const Setup& setup) {
    if (setup.hasTwoMonitors)
        return {{0, 0}, {1280, 0}};
    return {{0, 0}};
}

VirtualDisplay displayFor(const Setup& setup) {
    if (!setup.hasTwoMonitors)
        return VirtualDisplay();
    return VirtualDisplay({2560, 800}, {{0, 0, 1280, 800}, {1280, 0, 1280, 800}});
}

bool isRed(QColor colour) {
    return colour.red() > 160 && colour.green() < 90 && colour.blue() < 90;
}

std::size_t redPixels(const QImage& image) {
    std::size_t count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += isRed(image.pixelColor(x, y));
    return count;
}

bool isNear(QColor a, QColor b, int tolerance = 6) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

int distance(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

/// The largest difference between two pixels of a row of the screen, within `columns`.
int spread(const QImage& screen, int row, std::pair<int, int> columns) {
    int lowest = 255;
    int highest = 0;
    for (int x = columns.first; x < columns.second; ++x) {
        const int value = qGray(screen.pixel(x, row));
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
    }
    return highest - lowest;
}

/// A home of its own for a locker that runs as another user, who cannot reach the sandbox's folders.
class ForeignHome {
public:
    explicit ForeignHome(const passwd& user) : user_(user) {
        // In the system's shared temporary folder: the tests' own lies where that user cannot reach.
        std::string pattern = "/tmp/lyrewave-locker.XXXXXX";
        if (!::mkdtemp(pattern.data()))
            throw FileError("create", pattern);
        path_ = pattern;
        giveAway(path_);
    }
    ForeignHome(const ForeignHome&) = delete;
    ForeignHome& operator=(const ForeignHome&) = delete;
    ~ForeignHome() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

    [[nodiscard]] const Path& path() const { return path_; }

    /// Makes a file of the folder the user's.
    void giveAway(const Path& file) const {
        if (::chown(file.c_str(), user_.pw_uid, user_.pw_gid) != 0)
            throw FileError("chown", file);
    }

private:
    passwd user_;
    Path path_;
};

/// Where the card program says that its controls are, in the card window.
struct Controls {
    QPoint play;
    QPoint love;
    QPoint sliderStart;
    int sliderWidth = 0;

    static Controls of(const std::string& output) {
        Controls controls;
        const auto line = output.find("card shown: ");
        if (line == std::string::npos ||
            std::sscanf(output.c_str() + line, "card shown: play %d %d, love %d %d, slider %d %d %d",
                        &controls.play.rx(), &controls.play.ry(), &controls.love.rx(), &controls.love.ry(),
                        &controls.sliderStart.rx(), &controls.sliderStart.ry(), &controls.sliderWidth) != 7)
            throw std::runtime_error("the card program did not say where its controls are");
        controls.play += cardWindow.topLeft();
        controls.love += cardWindow.topLeft();
        controls.sliderStart += cardWindow.topLeft();
        return controls;
    }
    [[nodiscard]] QPoint slider(double fraction) const {
        return sliderStart + QPoint(int(std::lround(sliderWidth * fraction)), 0);
    }
};

class AboveLockTest : public testing::TestWithParam<Setup> {
protected:
    AboveLockTest() {
        display.setBackground(Qt::red);
        if (GetParam().hasCompositor) {
            compositor.emplace(
                std::vector<std::string>{"picom", "--config", "/dev/null", "--backend", "xrender"});
            EXPECT_TRUE(waitUntil([&] { return display.isComposited(); })) << compositor->errors();
        }
    }

    void SetUp() override {
        if (isLocker("xscreensaver") && ::geteuid() != 0)
            GTEST_SKIP() << "xscreensaver would run as this user and answer the first press with a password "
                            "dialog over the card; only root can run it as a user whom no password unlocks";
    }

    [[nodiscard]] static bool isLocker(std::string_view name) { return GetParam().locker == name; }

    /// The lockers show `picture` when given, else their colour: i3lock itself, xsecurelock and
    /// xscreensaver through a screen saver module of the tests, Cinnamon's screen saver as its background.
    void lock(const std::optional<Path>& picture = std::nullopt) {
        if (std::string_view(GetParam().locker) == "i3lock" && picture)
            locker.emplace(std::vector<std::string>{"i3lock", "--nofork", "--image", picture->string()});
        else if (std::string_view(GetParam().locker) == "i3lock")
            locker.emplace(std::vector<std::string>{"i3lock", "--nofork", "--color", "336699"});
        else if (isLocker("mate-screensaver"))
            lockWithMate();
        else if (isLocker("cinnamon-screensaver"))
            lockWithCinnamon(picture);
        else if (isLocker("xscreensaver"))
            lockWithXScreenSaver(picture);
        else if (picture)
            locker.emplace(
                std::vector<std::string>{"xsecurelock"},
                ChildProcess::Environment{{"XSECURELOCK_SAVER", built("bin/lyrewave-picture-saver")},
                                          {"LOCKER_PICTURE", picture->string()},
                                          {"LOCKER_PICTURE_DELAY", std::to_string(pictureDelay)}});
        else
            locker.emplace(std::vector<std::string>{"xsecurelock"});
        ASSERT_TRUE(waitUntil([&] {
            // Some lockers take the input before they map their window, which a compositing manager
            // may draw later still.
            return display.isInputGrabbed() && topWindow() != XCB_NONE &&
                   redPixels(display.screenshot()) == 0;
        })) << "the locker did not lock";
        // A saver module may start late on a busy machine: unless the test wants it late, the lock is
        // announced once the picture shows beside where the card will be.
        if (picture && pictureDelay == 0 && !isScreenSaver())
            ASSERT_TRUE(waitUntil([&] {
                return spread(display.screenshot(), pane.top() + 8,
                              {cardWindow.left() - 120, cardWindow.left() - 40}) > 200;
            })) << "the locker shows no picture";
        // A bare locker tells nobody: the session's lock is announced as xss-lock would.
        if (!isScreenSaver())
            login.say("lock");
    }

    [[nodiscard]] static bool isScreenSaver() {
        return isLocker("mate-screensaver") || isLocker("cinnamon-screensaver");
    }

    /// MATE's screen saver is a service that locks when asked; it tells of the lock on the session bus
    /// itself, which the program hears as it would on a MATE desktop.
    void lockWithMate() {
        locker.emplace(std::vector<std::string>{"mate-screensaver", "--no-daemon"});
        // Asked until the service has come up and answers.
        ASSERT_TRUE(waitUntil([&] {
            return ChildProcess({"mate-screensaver-command", "--lock"}).wait() == 0 &&
                   display.isInputGrabbed();
        }));
    }

    /// Cinnamon's screen saver is a service too, and tells of its lock on the session bus like MATE's. With
    /// no settings service here, it reads its settings from a file of the home; its clock stays in place
    /// beside the card rather than wander across the screen.
    void lockWithCinnamon(const std::optional<Path>& picture) {
        std::string settings = "[org/cinnamon/desktop/screensaver]\nfloating-widgets=false\n";
        if (picture)
            settings +=
                "[org/cinnamon/desktop/background]\npicture-uri='" +
                QUrl::fromLocalFile(QString::fromStdString(picture->string())).toEncoded().toStdString() +
                "'\n";
        writeFile(Folders::configuration() / "glib-2.0/settings/keyfile", settings);
        locker.emplace(std::vector<std::string>{"cinnamon-screensaver"},
                       ChildProcess::Environment{{"GSETTINGS_BACKEND", "keyfile"}, {"NO_AT_BRIDGE", "1"}});
        // Its command waits for ever when the service is not up yet: the service is asked itself.
        QDBusConnection bus = QDBusConnection::sessionBus();
        ASSERT_TRUE(waitUntil([&] { return bus.interface()->isServiceRegistered(cinnamonService).value(); }))
            << locker->errors();
        ASSERT_EQ(bus.call(cinnamonCall(QStringLiteral("Lock"), {QString()})).type(),
                  QDBusMessage::ReplyMessage);
        // A second process of its own keeps the screen locked should the first die. The two restack their
        // windows a while, until both cover the screen and the first one's is on top.
        ASSERT_TRUE(waitUntil([&] {
            xcb_connection_t* c = display.connection();
            const auto covers = [&](xcb_window_t window, std::string_view name) {
                const auto geometry =
                    replyIfAny(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
                return isViewable(window) && geometry && geometry->width == display.bounds().width() &&
                       nameOf(window) == name;
            };
            const std::vector<xcb_window_t> children = childrenOf(c, display.root());
            return display.isInputGrabbed() && covers(topWindow(), "cinnamon-screensaver") &&
                   std::ranges::any_of(
                       children, [&](xcb_window_t window) { return covers(window, "cs-backup-locker"); });
        })) << nameOf(topWindow());
    }

    /// Empty for a window that has gone.
    [[nodiscard]] std::string nameOf(xcb_window_t window) const {
        xcb_connection_t* c = display.connection();
        const auto name = replyIfAny(xcb_get_property_reply(
            c, xcb_get_property(c, 0, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 0, 64), nullptr));
        if (!name)
            return {};
        return {static_cast<const char*>(xcb_get_property_value(name.get())),
                std::size_t(xcb_get_property_value_length(name.get()))};
    }

    /// Whether the window is shown; not once it has gone, as lockers' passing windows do.
    [[nodiscard]] bool isViewable(xcb_window_t window) const {
        xcb_connection_t* c = display.connection();
        const auto attributes =
            replyIfAny(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
        return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    }

    static QDBusMessage cinnamonCall(const QString& method, const QVariantList& arguments) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            cinnamonService, QStringLiteral("/org/cinnamon/ScreenSaver"), cinnamonService, method);
        call.setArguments(arguments);
        return call;
    }

    /// Ends the screen saver's lock as its desktop would, which here needs no password.
    void deactivateScreenSaver() {
        if (isLocker("mate-screensaver"))
            EXPECT_EQ(ChildProcess({"mate-screensaver-command", "--deactivate"}).wait(), 0);
        else
            EXPECT_EQ(
                QDBusConnection::sessionBus().call(cinnamonCall(QStringLiteral("SetActive"), {false})).type(),
                QDBusMessage::ReplyMessage);
    }

    /// xscreensaver will not lock for root, so root runs it as nobody, whose password it cannot check: it
    /// answers a press with no dialog and stays locked. It reads its settings from its own home, where a
    /// picture has to be copied for that user to read.
    void lockWithXScreenSaver(const std::optional<Path>& picture) {
        const passwd* const nobody = ::getpwnam("nobody");
        ASSERT_NE(nobody, nullptr);
        if (!lockerHome)
            lockerHome.emplace(*nobody);
        const Path home = lockerHome->path();
        std::string settings = "lock: True\nfade: False\nunfade: False\nsplash: False\n";
        ChildProcess::Environment environment{{"HOME", home.string()}};
        if (picture) {
            const Path copy = home / "picture.png";
            std::filesystem::copy_file(*picture, copy, std::filesystem::copy_options::overwrite_existing);
            lockerHome->giveAway(copy);
            settings += "mode: one\nselected: 0\nprograms: \"picture\" " +
                        built("bin/lyrewave-picture-saver").string() + " \\n\n";
            environment["LOCKER_PICTURE"] = copy.string();
            environment["LOCKER_PICTURE_DELAY"] = std::to_string(pictureDelay);
        } else {
            settings += "mode: blank\n";
        }
        writeFile(home / ".xscreensaver", settings);
        lockerHome->giveAway(home / ".xscreensaver");
        const std::vector<std::string> asNobody{"setpriv", "--reuid=" + std::to_string(nobody->pw_uid),
                                                "--regid=" + std::to_string(nobody->pw_gid),
                                                "--clear-groups"};
        auto command = [&](std::vector<std::string> words) {
            words.insert(words.begin(), asNobody.begin(), asNobody.end());
            return words;
        };
        locker.emplace(command({"xscreensaver", "-no-splash"}), environment);
        // Asked until the daemon has come up and answers.
        ASSERT_TRUE(waitUntil([&] {
            return ChildProcess(command({"xscreensaver-command", "-lock"}), environment).wait() == 0 &&
                   display.isInputGrabbed();
        })) << locker->errors();
    }

    /// The focus and the topmost window of a lock, as they must stay.
    struct Lock {
        xcb_window_t focus;
        xcb_window_t top;
    };

    /// Starts the program, locks, and waits for a steady card; the lock as it was then.
    [[nodiscard]] Lock lockWithSteadyCard() {
        startProgram();
        lock();
        const Lock before{focus(), topWindow()};
        expectSteadyCard();
        return before;
    }

    /// The locker still holds its grabs, the focus and the top of the screen, and no desktop shows.
    void expectLockAsItWas(const Lock& before) const {
        EXPECT_TRUE(display.isInputGrabbed());
        EXPECT_EQ(focus(), before.focus);
        EXPECT_EQ(topWindow(), before.top) << "the locker was covered or restacked";
        EXPECT_EQ(redPixels(display.screenshot()), 0U);
    }

    void startProgram() {
        program.emplace(std::vector<std::string>{built("bin/lyrewave-lock-card").string()});
        ASSERT_TRUE(program->waitForOutput("started\n"));
    }

    /// The topmost window that is shown, of those that the root window lists.
    [[nodiscard]] xcb_window_t topWindow() const {
        xcb_connection_t* c = display.connection();
        const std::vector<xcb_window_t> children = childrenOf(c, display.root());
        const auto top = std::ranges::find_if(children.rbegin(), children.rend(),
                                              [&](xcb_window_t window) { return isViewable(window); });
        return top == children.rend() ? XCB_NONE : *top;
    }

    [[nodiscard]] xcb_window_t focus() const {
        xcb_connection_t* c = display.connection();
        return ownedReply(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr))->focus;
    }

    /// The locker's picture. xsecurelock under a compositing manager has two: its cover window, which the
    /// compositing manager draws, and its own windows in the overlay, which the server draws; the screen
    /// shows whichever was drawn last. The card is carried by the cover, so that is its backdrop.
    [[nodiscard]] QColor lockerPicture(const QImage& screen, QPoint monitor = {}) const {
        if (!GetParam().hasCompositor || std::string_view(GetParam().locker) != "xsecurelock")
            return screen.pixelColor(lockerSample + monitor);
        xcb_connection_t* c = display.connection();
        const std::vector<xcb_window_t> children = childrenOf(c, display.root());
        // The topmost window that is shown and almost as large as the screen.
        const auto cover = std::ranges::find_if(children.rbegin(), children.rend(), [&](xcb_window_t window) {
            const auto geometry = replyIfAny(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
            return isViewable(window) && geometry && geometry->width + 4 >= display.bounds().width();
        });
        if (cover == children.rend())
            return {};
        const auto pixel = ownedReply(xcb_get_image_reply(
            c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, *cover, 100, 100, 1, 1, UINT32_MAX), nullptr));
        const std::uint8_t* data = xcb_get_image_data(pixel.get());
        return {data[2], data[1], data[0]};
    }

    /// What a screen with the card above the locker, on every monitor, looks like; empty when it does.
    [[nodiscard]] std::string flawsOf(const QImage& screen) const {
        std::string flaws;
        if (redPixels(screen) > 0)
            flaws += "the desktop shows; ";
        for (const QPoint monitor : monitorCorners(GetParam())) {
            const QString where = monitor.isNull() ? "" : QString(" on the monitor at %1").arg(monitor.x());
            const QColor backdrop = lockerPicture(screen, monitor);
            const QRect paneThere = pane.translated(monitor);
            const QColor glass = screen.pixelColor(paneThere.center().x(), paneThere.top() + 20);
            const QColor corner = screen.pixelColor(cardWindow.topLeft() + monitor + QPoint(3, 3));
            const QColor paneCorner = screen.pixelColor(paneThere.topLeft() + QPoint(2, 2));
            const QColor shadow = screen.pixelColor(paneThere.center().x(), paneThere.bottom() + 12);
            if (distance(glass, backdrop) < 24)
                flaws += "no card" + where.toStdString() + "; ";
            if (!isNear(corner, backdrop) || distance(paneCorner, glass) <= distance(paneCorner, backdrop))
                flaws += "no rounded corners over the locker's picture" + where.toStdString() + "; ";
            const bool isDarker = shadow.red() <= backdrop.red() && shadow.green() <= backdrop.green() &&
                                  shadow.blue() <= backdrop.blue() &&
                                  (backdrop.value() == 0 || shadow != backdrop);
            if (!isDarker || (backdrop.value() > 40 && shadow.value() < 8))
                flaws += "no shadow, or a black box" + where.toStdString() + "; ";
        }
        return flaws;
    }

    /// Waits for the card to show above the locker as it should, then for 40 frames finds no frame
    /// without the card and none with the desktop.
    void expectSteadyCard() {
        ASSERT_TRUE(program->waitForOutput("card shown: "));
        ASSERT_TRUE(waitUntil([&] { return flawsOf(display.screenshot()).empty(); }))
            << flawsOf(display.screenshot());
        for (int frame = 0; frame < 40; ++frame)
            ASSERT_EQ(flawsOf(display.screenshot()), "") << "frame " << frame;
    }

    /// Locks over stripes of black and white, six pixels wide: sharp, they cannot be missed; blurred, they
    /// are grey. Then finds them grey behind the card's glass, sharp beside the card, and only darkened in
    /// its shadow.
    void expectGlassBlursTheLockersPictureAlone() {
        QImage stripes(display.bounds().size(), QImage::Format_RGB32);
        for (int x = 0; x < stripes.width(); ++x)
            for (int y = 0; y < stripes.height(); ++y)
                stripes.setPixel(x, y, (x / 6) % 2 == 0 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
        const Path picture = Folders::home() / "stripes.png";
        ASSERT_TRUE(stripes.save(QString::fromStdString(picture.string())));

        startProgram();
        lock(picture);
        ASSERT_TRUE(program->waitForOutput("card shown: "));
        // Along the top of the pane, above its content, and beside the card.
        const int row = pane.top() + 8;
        const std::pair<int, int> middle{pane.center().x() - 40, pane.center().x() + 40};
        const std::pair<int, int> beside{cardWindow.left() - 120, cardWindow.left() - 40};
        // In the card's shadow, on a white stripe, and above the card's window on the same stripe.
        const QPoint shadow((pane.center().x() / 12 * 12) + 9, pane.bottom() + 12);
        const QPoint aboveShadow(shadow.x(), cardWindow.top() - 10);
        // Cinnamon's screen saver dims its background to under a third.
        const int sharp = isLocker("cinnamon-screensaver") ? 60 : 200;
        ASSERT_TRUE(waitUntil([&] { return spread(display.screenshot(), row, beside) > sharp; }))
            << "the locker's own picture is blurred too, or it shows none";
        ASSERT_TRUE(waitUntil([&] {
            const QImage screen = display.screenshot();
            return spread(screen, row, middle) < 12 &&
                   screen.pixelColor(middle.first, row) != QColor(Qt::black) &&
                   screen.pixelColor(shadow).value() > screen.pixelColor(aboveShadow).value() / 4;
        })) << "the glass shows the stripes, or the card lies on another picture: "
            << spread(display.screenshot(), row, middle) << ", shadow "
            << display.screenshot().pixelColor(shadow).value();
        EXPECT_EQ(redPixels(display.screenshot()), 0U);
        keepScreenshot(pictureDelay == 0 ? "glass" : "glass-drawn-late");
    }

    /// Saves the screen among the build's screenshots, for a person to look at, named after the setup.
    void keepScreenshot(std::string_view what) const {
        const Path pictures = built("screenshots");
        std::filesystem::create_directories(pictures);
        const std::string name = std::string(what) + '-' + GetParam().locker +
                                 (GetParam().hasCompositor ? "-composited" : "") + ".png";
        EXPECT_TRUE(display.screenshot().save(QString::fromStdString((pictures / name).string())));
    }

    /// The volume of the card's last "setVolume".
    [[nodiscard]] std::optional<int> lastVolume() const {
        const std::string output = program->output();
        const auto at = output.rfind("setVolume ");
        return at == std::string::npos ? std::nullopt : std::optional(std::atoi(output.c_str() + at + 10));
    }
    static bool isNearly(std::optional<int> volume, int expected) {
        return volume && std::abs(*volume - expected) <= 1;
    }

    [[nodiscard]] std::size_t count(std::string_view line) const {
        const std::string output = program->output();
        std::size_t found = 0;
        for (auto at = output.find(line); at != std::string::npos; at = output.find(line, at + 1))
            ++found;
        return found;
    }

    inline static const QString cinnamonService = QStringLiteral("org.cinnamon.ScreenSaver");

    VirtualDisplay display = displayFor(GetParam());
    std::optional<ChildProcess> compositor;
    LockService login{"login"};
    std::optional<ForeignHome> lockerHome;
    /// How many milliseconds the lockers' picture module waits before it draws.
    int pictureDelay = 0;
    std::optional<ChildProcess> locker;
    std::optional<ChildProcess> program;
};

TEST_P(AboveLockTest, TheCardShowsAboveTheLockerWhichStaysALock) {
    Lock before{};
    ASSERT_NO_FATAL_FAILURE(before = lockWithSteadyCard());

    // A drag of the slider sets the volume as it goes, and ends once; a click on a button acts once.
    // xsecurelock answers the first press with its password prompt, centred on the screen above the
    // lower half of the card: the love button at the top stays within reach.
    const Controls controls = Controls::of(program->output());
    display.movePointer(controls.slider(0.3));
    display.pressButton();
    ASSERT_TRUE(waitUntil([&] { return isNearly(lastVolume(), 30); })) << program->output();
    display.movePointer(controls.slider(0.7));
    ASSERT_TRUE(waitUntil([&] { return isNearly(lastVolume(), 70); })) << program->output();
    display.releaseButton();
    ASSERT_TRUE(waitUntil([&] { return count("endVolume\n") == 1; }));
    display.click(controls.love);
    ASSERT_TRUE(waitUntil([&] { return count("toggleLove\n") == 1; }));
    if (!isLocker("xsecurelock")) {
        display.click(controls.play);
        ASSERT_TRUE(waitUntil([&] { return count("playPause\n") == 1; }));
    }

    // The pointer's position is asked for when a raw event arrives: it has to stay until then.
    display.click(lockerSample);
    if (canObserveIdleness)
        EXPECT_TRUE(becomesIdle(program->pid()));
    EXPECT_EQ(count("toggleLove\n"), 1U);
    EXPECT_EQ(count("endVolume\n"), 1U);
    EXPECT_TRUE(isNearly(lastVolume(), 70)) << "nothing beside the card";

    expectLockAsItWas(before);

    // Killed, the program leaves the locker covering the screen and holding its grabs.
    program->signal(SIGKILL);
    EXPECT_EQ(program->wait(), 128 + SIGKILL);
    EXPECT_TRUE(waitUntil([&] {
        const QImage screen = display.screenshot();
        // Above the middle of the pane, where xsecurelock's password prompt does not reach.
        return isNear(screen.pixelColor(pane.center().x(), pane.top() + 20), lockerPicture(screen));
    }));
    EXPECT_EQ(redPixels(display.screenshot()), 0U);
    EXPECT_TRUE(display.isInputGrabbed());
    EXPECT_TRUE(locker->isRunning());
}

TEST_P(AboveLockTest, TheProgramOutlivesTheLockerAndShowsTheCardAtTheNextLock) {
    startProgram();
    lock();
    ASSERT_TRUE(program->waitForOutput("card shown: "));
    ASSERT_TRUE(waitUntil([&] { return flawsOf(display.screenshot()).empty(); }));

    // As at an unlock: the locker goes first, the notice comes after. Meanwhile the card shows nowhere:
    // where it was, the desktop shows as it does all around (red, or a compositing manager's grey).
    locker->signal(SIGTERM);
    locker->wait();
    EXPECT_TRUE(waitUntil([&] {
        const QImage screen = display.screenshot();
        const QImage area = screen.copy(cardWindow);
        const QRgb desktop = screen.pixel(10, 10);
        const std::span pixels(reinterpret_cast<const QRgb*>(area.constBits()),
                               std::size_t(area.width()) * std::size_t(area.height()));
        return std::ranges::all_of(pixels, [&](QRgb pixel) { return pixel == desktop; });
    })) << "the card shows on the desktop before the unlock";
    login.say("unlock");
    ASSERT_TRUE(program->waitForOutput("card closed\n"));
    EXPECT_TRUE(program->isRunning());

    // Without a card the pointer is not followed: moving it wakes nobody. (The toolkit still hears of the
    // first move after the card's window went.)
    if (canObserveIdleness) {
        display.movePointer({20, 20});
        ASSERT_TRUE(becomesIdle(program->pid()));
        const std::uint64_t wakeUps = wakeUpCount(program->pid());
        for (int step = 0; step < 20; ++step)
            display.movePointer({100 + step * 40, 100 + step * 20});
        EXPECT_TRUE(becomesIdle(program->pid()));
        EXPECT_EQ(wakeUpCount(program->pid()), wakeUps);
    }

    lock();
    ASSERT_TRUE(waitUntil([&] { return count("card shown: ") == 2; }));
    ASSERT_TRUE(waitUntil([&] { return flawsOf(display.screenshot()).empty(); }))
        << flawsOf(display.screenshot());
    display.click(Controls::of(program->output()).love);
    EXPECT_TRUE(waitUntil([&] { return count("toggleLove\n") == 1; }));
}

TEST_P(AboveLockTest, ACardWindowRaisedAboveTheLockerGoesBackBeneathIt) {
    if (std::string_view(GetParam().locker) == "xsecurelock" && !GetParam().hasCompositor)
        GTEST_SKIP() << "the locker draws in the overlay, above every window that could be raised";
    startProgram();
    lock();
    const xcb_window_t lockerTop = topWindow();
    ASSERT_NO_FATAL_FAILURE(expectSteadyCard());

    // As the card's own program might: its window, of the card's size where the card is, to the top.
    xcb_connection_t* c = display.connection();
    const std::vector<xcb_window_t> children = childrenOf(c, display.root());
    const auto source = std::ranges::find_if(children, [&](xcb_window_t window) {
        const auto geometry = replyIfAny(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
        return geometry && QRect(geometry->x, geometry->y, geometry->width, geometry->height) == cardWindow;
    });
    ASSERT_NE(source, children.end());
    const std::uint32_t top = XCB_STACK_MODE_ABOVE;
    std::free(
        xcb_request_check(c, xcb_configure_window_checked(c, *source, XCB_CONFIG_WINDOW_STACK_MODE, &top)));

    EXPECT_TRUE(waitUntil([&] { return topWindow() == lockerTop; })) << "the card's window stays above";
    ASSERT_NO_FATAL_FAILURE(expectSteadyCard());
    display.click(Controls::of(program->output()).love);
    EXPECT_TRUE(waitUntil([&] { return count("toggleLove\n") == 1; }));
}

TEST_P(AboveLockTest, ButtonsAreTakenAsTheServerMapsThem) {
    startProgram();
    lock();
    ASSERT_TRUE(program->waitForOutput("card shown: "));
    ASSERT_TRUE(waitUntil([&] { return flawsOf(display.screenshot()).empty(); }));

    // Swapped for the left hand while the card is shown: the device's third button is the first now.
    xcb_connection_t* c = display.connection();
    const auto mapping = ownedReply(xcb_get_pointer_mapping_reply(c, xcb_get_pointer_mapping(c), nullptr));
    std::vector<std::uint8_t> buttons(xcb_get_pointer_mapping_map(mapping.get()),
                                      xcb_get_pointer_mapping_map(mapping.get()) + mapping->map_len);
    std::swap(buttons[0], buttons[2]);
    ASSERT_EQ(
        ownedReply(xcb_set_pointer_mapping_reply(
                       c, xcb_set_pointer_mapping(c, std::uint8_t(buttons.size()), buttons.data()), nullptr))
            ->status,
        XCB_MAPPING_STATUS_SUCCESS);

    const QPoint love = Controls::of(program->output()).love;
    display.click(love, XCB_BUTTON_INDEX_1);
    if (canObserveIdleness)
        EXPECT_TRUE(becomesIdle(program->pid()));
    EXPECT_EQ(count("toggleLove\n"), 0U) << "the second button does nothing";
    display.click(love, XCB_BUTTON_INDEX_3);
    EXPECT_TRUE(waitUntil([&] { return count("toggleLove\n") == 1; }));
}

TEST_P(AboveLockTest, TheGlassBlursTheLockersPictureAndNothingBesideIt) {
    if (isLocker("xsecurelock") && GetParam().hasCompositor)
        GTEST_SKIP()
            << "under a compositing manager xsecurelock's saver gives way to its cover, which holds "
               "no picture, wherever anything beneath it draws: the card's rectangle shows the cover";
    expectGlassBlursTheLockersPictureAlone();
}

TEST_P(AboveLockTest, APictureThatTheLockerDrawsAfterTheCardHasComeShowsBehindItsGlass) {
    if (isLocker("i3lock"))
        GTEST_SKIP() << "i3lock draws its picture as it locks";
    if (isLocker("xsecurelock") && GetParam().hasCompositor)
        GTEST_SKIP() << "under a compositing manager the card's rectangle shows xsecurelock's cover";
    // Black first, and the picture once the card shows.
    pictureDelay = 700;
    expectGlassBlursTheLockersPictureAlone();
}

INSTANTIATE_TEST_SUITE_P(Lockers, AboveLockTest,
                         testing::Values(Setup{"i3lock", false}, Setup{"i3lock", true},
                                         Setup{"xsecurelock", true}, Setup{"xsecurelock", false},
                                         Setup{"xscreensaver", false}, Setup{"xscreensaver", true}),
                         nameOf);

/// A compositing manager that starts or ends during a lock. i3lock and xscreensaver draw the same either
/// way; xsecurelock chooses where to draw by whether one runs as it starts, and the screen savers give way
/// at the first press.
using CompositorChangeTest = AboveLockTest;

TEST_P(CompositorChangeTest, ACompositingManagerCanStartAndEndWhileTheCardShows) {
    startProgram();
    lock();
    ASSERT_NO_FATAL_FAILURE(expectSteadyCard());
    const Controls controls = Controls::of(program->output());
    const QRect slider(controls.sliderStart - QPoint(8, 8), QSize(controls.sliderWidth + 16, 16));

    compositor.emplace(std::vector<std::string>{"picom", "--config", "/dev/null", "--backend", "xrender"});
    ASSERT_TRUE(waitUntil([&] { return display.isComposited(); }))
        << "the card kept the compositing manager from taking over the screen: " << compositor->errors();
    ASSERT_NO_FATAL_FAILURE(expectSteadyCard());
    display.click(controls.slider(0.2));
    ASSERT_TRUE(waitUntil([&] { return isNearly(lastVolume(), 20); })) << program->output();

    // Once it has gone, what the card draws still shows.
    compositor->signal(SIGTERM);
    compositor->wait();
    ASSERT_NO_FATAL_FAILURE(expectSteadyCard());
    const QImage before = display.screenshot().copy(slider);
    display.click(controls.slider(0.9));
    ASSERT_TRUE(waitUntil([&] { return isNearly(lastVolume(), 90); })) << program->output();
    EXPECT_TRUE(waitUntil([&] { return display.screenshot().copy(slider) != before; }))
        << "the card no longer shows what it draws";
    EXPECT_TRUE(display.isInputGrabbed());
}

INSTANTIATE_TEST_SUITE_P(Lockers, CompositorChangeTest,
                         testing::Values(Setup{"i3lock", false}, Setup{"xscreensaver", false}), nameOf);

/// Two monitors, under a locker that covers each with a window of its own, or both with one: the card on
/// each monitor shows above the locker's window there, and takes clicks.
using TwoMonitorTest = AboveLockTest;

TEST_P(TwoMonitorTest, EachMonitorsCardShowsAboveTheLockersWindowThereAndTakesClicks) {
    Lock before{};
    ASSERT_NO_FATAL_FAILURE(before = lockWithSteadyCard());
    keepScreenshot("two-monitors");

    const Controls controls = Controls::of(program->output());
    const QPoint right(1280, 0);
    display.click(controls.love + right);
    ASSERT_TRUE(waitUntil([&] { return count("toggleLove\n") == 1; }));
    display.click(controls.play);
    ASSERT_TRUE(waitUntil([&] { return count("playPause\n") == 1; }));
    display.click(controls.slider(0.8) + right);
    ASSERT_TRUE(waitUntil([&] { return isNearly(lastVolume(), 80); })) << program->output();

    display.click(lockerSample + right);
    if (canObserveIdleness)
        EXPECT_TRUE(becomesIdle(program->pid()));
    EXPECT_EQ(count("toggleLove\n"), 1U);
    EXPECT_EQ(count("playPause\n"), 1U);
    EXPECT_EQ(count("endVolume\n"), 1U);

    expectLockAsItWas(before);
    EXPECT_TRUE(locker->isRunning());
}

INSTANTIATE_TEST_SUITE_P(Lockers, TwoMonitorTest,
                         testing::Values(Setup{"xscreensaver", false, true},
                                         Setup{"xscreensaver", true, true}, Setup{"i3lock", false, true}),
                         nameOf);

/// A screen saver that tells of its lock on the session bus. Run here as root and outside a login
/// session, MATE's and Cinnamon's give way at the first press without asking for a password, so input is
/// not tried.
using ScreenSaverTest = AboveLockTest;

TEST_P(ScreenSaverTest, ItsOwnNoticesShowAndCloseTheCardAboveIt) {
    startProgram();
    lock();
    const xcb_window_t lockerTop = topWindow();
    ASSERT_NO_FATAL_FAILURE(expectSteadyCard());
    EXPECT_TRUE(display.isInputGrabbed());
    EXPECT_EQ(topWindow(), lockerTop) << "the screen saver was covered or restacked: " << nameOf(lockerTop)
                                      << " beneath " << nameOf(topWindow());

    deactivateScreenSaver();
    EXPECT_TRUE(program->waitForOutput("card closed\n"));
    EXPECT_TRUE(program->isRunning());
}

TEST_P(ScreenSaverTest, TheGlassBlursItsPictureAndNothingBesideIt) {
    if (isLocker("mate-screensaver"))
        GTEST_SKIP() << "the screen saver shows no picture of one's choosing here";
    expectGlassBlursTheLockersPictureAlone();
}

INSTANTIATE_TEST_SUITE_P(ScreenSavers, ScreenSaverTest,
                         testing::Values(Setup{"mate-screensaver", false},
                                         Setup{"cinnamon-screensaver", false},
                                         Setup{"cinnamon-screensaver", true}),
                         nameOf);

TEST(AboveLock, WhereTheCardCannotBeShownAboveTheLockTheProgramSaysSoAndRuns) {
    const VirtualDisplay display;
    LockService login("login");
    // A Wayland session: its lock screen shows no other client.
    ChildProcess program({built("bin/lyrewave-lock-card").string()},
                         {{"WAYLAND_DISPLAY", "wayland-0"}, {"QT_QPA_PLATFORM", "xcb"}});
    ASSERT_TRUE(program.waitForOutput("started\n"));
    login.say("lock");
    ASSERT_TRUE(program.waitForOutput("card shown: "));
    ASSERT_TRUE(waitUntil([] { return logCount("SkyLight unavailable") == 1; }));
    EXPECT_TRUE(logged("SLSMainConnectionID -> 0"));
    login.say("unlock");
    EXPECT_TRUE(program.waitForOutput("card closed\n"));
    EXPECT_TRUE(program.isRunning());
}

} // namespace
} // namespace lyrewave::test
