#include "AddOnKit/Removal/FileManagerClient.h"
#include "AddOnRun.h"
#include "AddOnShared/AddOnInstallLocation.h"
#include "AddOnShared/AddOnSignals.h"
#include "LyrewaveKit/Family/Notifications/LyrewaveDarwinNotification.h"
#include "Platform/Base/FileDescriptor.h"
#include "Platform/Defaults/Defaults.h"
#include "Platform/Desktop/Bus/DarwinNotifications.h"
#include "Platform/Desktop/Bus/DistributedNotifications.h"
#include "Platform/Desktop/Bus/RunningPrograms.h"
#include "Platform/Files/Folders.h"
#include "tests/Platform/Desktop/LockState/Service/LockService.h"
#include "tests/e2e/support/RunningAddOns.h"
#include "tests/support/Sandbox.h"
#include "tests/support/TestLog.h"
#include "tests/support/Waiting.h"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gmock/gmock.h>

#include <csignal>
#include <span>
#include <system_error>

#include <sys/socket.h>
#include <sys/un.h>

// The real add-on bundle with the sample host for the main app, a stand-in screen saver for the lock, on
// a virtual display that takes real pointer input and whose pixels are read back.

namespace lyrewave::test {
namespace {

namespace fs = std::filesystem;

const QColor desktop(24, 48, 96);

Path loginItem() {
    return Folders::configuration() / "autostart" /
           (std::string(AddOnInstallLocation::bundleIdentifier) + ".desktop");
}

Path preferences() {
    return Folders::configuration() / "lyrewave" /
           (std::string(AddOnInstallLocation::bundleIdentifier) + ".plist");
}

/// A display with a plain desktop, the add-on installed and the screen saver's stand-in, unlocked.
struct Desk {
    Desk() { display.setBackground(desktop); }

    /// Announces the lock, then waits until the card shows.
    [[nodiscard]] bool locksUntilShown(const CardOnScreen& card) {
        screenSaver.say("lock");
        return waitUntil([&] { return card.isShown(display); });
    }

    VirtualDisplay display;
    LockService screenSaver{"freedesktop"};
    Path bundle = installAddOn();
};

xcb_window_t focusOf(const VirtualDisplay& display) {
    return ownedReply(xcb_get_input_focus_reply(display.connection(),
                                                xcb_get_input_focus(display.connection()), nullptr))
        ->focus;
}

/// The key events that any client has selected on the windows that bear the card's title; nothing when
/// there is no such window.
std::optional<std::uint32_t> keyEventsOfCardWindows(const VirtualDisplay& display) {
    xcb_connection_t* connection = display.connection();
    std::optional<std::uint32_t> keyEvents;
    for (const xcb_window_t window : childrenOf(connection, display.root())) {
        const auto name = ownedReply(xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, window, XCB_ATOM_WM_NAME, XCB_ATOM_ANY, 0, 256),
            nullptr));
        const std::string_view title(static_cast<const char*>(xcb_get_property_value(name.get())),
                                     static_cast<std::size_t>(xcb_get_property_value_length(name.get())));
        if (title != "Lyrewave Lock Screen card")
            continue;
        const auto attributes = ownedReply(xcb_get_window_attributes_reply(
            connection, xcb_get_window_attributes(connection, window), nullptr));
        keyEvents = keyEvents.value_or(0) |
                    (attributes->all_event_masks & (XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE));
    }
    return keyEvents;
}

void drag(const VirtualDisplay& display, QPoint from, QPoint to) {
    display.movePointer(from);
    display.pressButton();
    for (int step = 1; step <= 8; ++step)
        display.movePointer(from + (to - from) * step / 8);
    display.releaseButton();
}

TEST(AddOnEndToEnd, ShowsTheCardOnceTheLockHasLastedAndTurnsClicksAndDragsIntoCommands) {
    Desk desk;
    SampleHost host;
    AddOn addOn;
    ASSERT_TRUE(addOn.waitUntilLinked()) << addOn.process.errors();
    ASSERT_TRUE(host.waitFor("hello version=1.0.0 supersedesRemoval=0"));
    const CardOnScreen card;
    EXPECT_FALSE(card.isShown(desk.display));

    ASSERT_TRUE(desk.locksUntilShown(card)) << addOn.process.errors();
    const double delay = loggedAt("windows: building") - loggedAt("lockui: shown");
    // The log keeps milliseconds.
    EXPECT_GE(delay, 0.799);

    const std::pair<QPoint, std::string_view> buttons[] = {
        {CardOnScreen::playPause, "action playPause"},
        {CardOnScreen::next, "action nextTrack"},
        {CardOnScreen::previous, "action previousTrack"},
        {CardOnScreen::love, "action toggleLove"},
    };
    const xcb_window_t focus = focusOf(desk.display);
    for (const auto& [point, command] : buttons) {
        desk.display.click(card.at(point));
        EXPECT_TRUE(host.waitFor(command)) << command;
    }
    // The card took no keyboard focus from whatever had it, and its window listens to no key.
    EXPECT_EQ(focusOf(desk.display), focus);
    EXPECT_EQ(keyEventsOfCardWindows(desk.display), std::optional<std::uint32_t>(0));
    // Each click went out once.
    for (const auto& [point, command] : buttons)
        EXPECT_EQ(host.count(command), 1U) << command;

    drag(desk.display, card.at(CardOnScreen::volumeStart + QPoint(30, 0)),
         card.at(CardOnScreen::volumeEnd - QPoint(10, 0)));
    ASSERT_TRUE(waitUntil([] { return logged("volume: drag ended at"); }));
    // Values sent while dragging may come first; the last is where the drag ended.
    EXPECT_TRUE(waitUntil([&] {
        const std::vector<std::string> volumes = host.records("volume ");
        return !volumes.empty() && std::stoi(volumes.back().substr(7)) >= 90;
    })) << fmt::format("{}", fmt::join(host.records("volume "), ", "));

    desk.screenSaver.say("unlock");
    EXPECT_TRUE(waitUntil([&] { return !card.isShown(desk.display); }));
    EXPECT_TRUE(waitUntil([] { return logged("windows: closing 1 (state)"); }));
    EXPECT_TRUE(addOn.process.isRunning());
}

TEST(AddOnEndToEnd, AboveARealLockerAClickReachesTheHostOnceAndTheLockerKeepsItsGrabs) {
    Desk desk;
    SampleHost host;
    AddOn addOn;
    ASSERT_TRUE(addOn.waitUntilLinked()) << addOn.process.errors();
    ChildProcess locker({"i3lock", "--nofork", "--color", "336699"});
    ASSERT_TRUE(waitUntil([&] { return desk.display.isInputGrabbed(); })) << "the locker did not lock";
    const CardOnScreen card;
    ASSERT_TRUE(desk.locksUntilShown(card)) << addOn.process.errors();

    desk.display.click(card.at(CardOnScreen::playPause));
    EXPECT_TRUE(host.waitFor("action playPause"));
    // A second click, so that a copy of the first would have come before its command.
    desk.display.click(card.at(CardOnScreen::next));
    EXPECT_TRUE(host.waitFor("action nextTrack"));
    EXPECT_EQ(host.count("action playPause"), 1U);
    EXPECT_TRUE(desk.display.isInputGrabbed());
    EXPECT_TRUE(locker.isRunning());
    EXPECT_TRUE(card.isShown(desk.display));
}

TEST(AddOnEndToEnd, AboveARealLockerACardThatHidesLeavesTheLockersPictureAsItWas) {
    Desk desk;
    // Stripes of black and white, six pixels wide: any blur of them shows.
    QImage stripes(desk.display.bounds().size(), QImage::Format_RGB32);
    for (int x = 0; x < stripes.width(); ++x)
        for (int y = 0; y < stripes.height(); ++y)
            stripes.setPixel(x, y, (x / 6) % 2 == 0 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    const Path picture = Folders::home() / "stripes.png";
    ASSERT_TRUE(stripes.save(QString::fromStdString(picture.string())));
    SampleHost host;
    AddOn addOn;
    ASSERT_TRUE(addOn.waitUntilLinked()) << addOn.process.errors();
    ChildProcess locker({"i3lock", "--nofork", "--image", picture.string()});
    ASSERT_TRUE(waitUntil([&] { return desk.display.isInputGrabbed(); })) << "the locker did not lock";
    const CardOnScreen card;
    ASSERT_TRUE(desk.locksUntilShown(card)) << addOn.process.errors();
    // The glass blurs the stripes behind it. It is looked for left of where the locker draws its ring, whose
    // colours pass for glass. (The stripes' white passes for the card's symbols.)
    const QRect window = card.frame().adjusted(-52, -52, 52, 52);
    const auto showsGlass = [&] {
        const QImage row = desk.display.screenshot({card.at({30, 8}), QSize(60, 1)});
        return std::ranges::all_of(std::span(reinterpret_cast<const QRgb*>(row.constBits()), 60),
                                   [](QRgb value) { return qGray(value) > 40 && qGray(value) < 215; });
    };
    ASSERT_TRUE(waitUntil(showsGlass));

    // The music ends: the card fades out while its window stays, and shows nothing of itself any more.
    host.process.sendLine("no-music");
    ASSERT_TRUE(waitUntil([] { return logged("card: fading out"); }));
    EXPECT_TRUE(waitUntil([&] { return desk.display.screenshot(window) == stripes.copy(window); }))
        << "the card's glass stays on the locker's picture";

    // Where the card was, the locker draws what it likes again: its ring as the user types, which lies
    // across the card's pane.
    desk.display.typeKey('a');
    EXPECT_TRUE(waitUntil([&] {
        return desk.display.screenshot(card.frame()) != stripes.copy(card.frame());
    })) << "the locker's drawing does not show where the card was";

    // The music comes back, and with it the card, which takes clicks again.
    host.process.sendLine("track 1");
    ASSERT_TRUE(waitUntil([] { return logged("card: fading in"); }));
    ASSERT_TRUE(waitUntil(showsGlass));
    desk.display.click(card.at(CardOnScreen::love));
    EXPECT_TRUE(host.waitFor("action toggleLove"));
    EXPECT_TRUE(addOn.process.isRunning());
    EXPECT_TRUE(desk.display.isInputGrabbed());
}

bool isBright(QColor colour) {
    return std::min({colour.red(), colour.green(), colour.blue()}) > 200;
}

int brightPixels(const VirtualDisplay& display, QRect area) {
    const QImage image = display.screenshot(area);
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += isBright(image.pixelColor(x, y)) ? 1 : 0;
    return count;
}

TEST(AddOnEndToEnd, ADragCutShortByTheUnlockLetsTheMainAppsVolumeShowAgain) {
    Desk desk;
    SampleHost host;
    AddOn addOn;
    const CardOnScreen card;
    ASSERT_TRUE(desk.locksUntilShown(card));

    const QPoint start = card.at(CardOnScreen::volumeStart);
    const int length = CardOnScreen::volumeEnd.x() - CardOnScreen::volumeStart.x();
    desk.display.movePointer(start + QPoint(length / 3, 0));
    desk.display.pressButton();
    desk.display.movePointer(start + QPoint(length * 9 / 10, 0));
    ASSERT_TRUE(waitUntil([&] { return !host.records("volume ").empty(); }));
    desk.screenSaver.say("unlock");
    ASSERT_TRUE(waitUntil([&] { return !card.isShown(desk.display); }));
    desk.display.releaseButton();
    // The drag's last value reaches the host before the host's own change, which it would undo otherwise.
    ASSERT_TRUE(waitUntil([] { return logged("volume: drag ended at "); }));
    const std::string ended = [] {
        for (const std::string& line : logLines())
            if (const auto at = line.find("volume: drag ended at "); at != std::string::npos)
                return "volume " + line.substr(at + 22);
        return std::string();
    }();
    ASSERT_TRUE(waitUntil([&] { return host.records("volume ").back() == ended; })) << ended;

    host.say("volume 10", "volume 10");
    ASSERT_TRUE(desk.locksUntilShown(card));
    // The slider follows the player again: filled at its start, empty halfway.
    EXPECT_TRUE(waitUntil([&] {
        return isBright(desk.display.pixel(start + QPoint(4, 0))) &&
               !isBright(desk.display.pixel(start + QPoint(length / 2, 0)));
    }));
}

TEST(AddOnEndToEnd, ShowsNoCardWhileUnlockedDisabledOrWithoutMusic) {
    struct Case {
        std::string_view name;
        std::vector<std::string> hostOptions;
        bool locks = true;
        /// What the add-on logs once it has decided.
        std::string_view decided;
    };
    const Case cases[] = {
        {.name = "unlocked", .locks = false, .decided = "player: state: "},
        {.name = "disabled", .hostOptions = {"--disabled"}, .decided = "delay true, allowed false"},
        {.name = "without music", .hostOptions = {"--no-music"}, .decided = "windows: building 1"},
    };
    Desk desk;
    const CardOnScreen card;
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        clearLog();
        SampleHost host(each.hostOptions);
        AddOn addOn;
        ASSERT_TRUE(addOn.waitUntilLinked());
        ASSERT_TRUE(host.waitFor("hello version=1.0.0 supersedesRemoval=0"));
        if (each.locks)
            desk.screenSaver.say("lock");
        EXPECT_TRUE(waitUntil([&] { return logged(each.decided); }));
        EXPECT_FALSE(card.isShown(desk.display));
        EXPECT_FALSE(logged("card: fading in"));
        EXPECT_FALSE(logged("entrance:"));
        if (each.locks)
            desk.screenSaver.say("unlock");
        addOn.process.signal(SIGTERM);
        addOn.process.wait();
    }
}

TEST(AddOnEndToEnd, ShowsTheCardWhenStartedOnALockedScreen) {
    const VirtualDisplay display;
    display.setBackground(desktop);
    const LockService screenSaver("freedesktop", true);
    installAddOn();
    SampleHost host;
    AddOn addOn;
    EXPECT_TRUE(waitUntil([&] { return CardOnScreen().isShown(display); })) << addOn.process.errors();
}

TEST(AddOnEndToEnd, PutsACardOnEachScreen) {
    // One wide screen seen as two monitors side by side.
    const VirtualDisplay display(QSize(2560, 800), {QRect(0, 0, 1280, 800), QRect(1280, 0, 1280, 800)});
    display.setBackground(desktop);
    LockService screenSaver("freedesktop");
    installAddOn();
    SampleHost host;
    AddOn addOn;
    ASSERT_TRUE(addOn.waitUntilLinked());
    screenSaver.say("lock");
    const CardOnScreen left(QRect(0, 0, 1280, 800));
    const CardOnScreen right(QRect(1280, 0, 1280, 800));
    EXPECT_TRUE(waitUntil([&] { return left.isShown(display) && right.isShown(display); }));
    EXPECT_TRUE(logged("windows: building 2"));

    // Either card obeys.
    display.click(right.at(CardOnScreen::next));
    EXPECT_TRUE(host.waitFor("action nextTrack"));
}

TEST(AddOnEndToEnd, HidesTheCardWhileTheHostIsAwayAndBringsItBackByItself) {
    struct Case {
        std::string_view name;
        std::function<void(std::optional<SampleHost>&)> leave;
        std::function<void(std::optional<SampleHost>&)> comeBack;
    };
    const auto restart = [](std::optional<SampleHost>& host) {
        host.reset();
        host.emplace();
    };
    const auto endedBy = [](int signal) {
        return [signal](std::optional<SampleHost>& host) {
            host->process.signal(signal);
            host->process.wait();
        };
    };
    const Case cases[] = {
        {.name = "quits", .leave = endedBy(SIGTERM), .comeBack = restart},
        {.name = "is killed", .leave = endedBy(SIGKILL), .comeBack = restart},
        {.name = "hangs",
         .leave = [](std::optional<SampleHost>& host) { host->say("hang", "hanging"); },
         .comeBack = [](std::optional<SampleHost>& host) { host->say("resume", "resumed"); }},
        {.name = "restarts", .leave = restart, .comeBack = [](std::optional<SampleHost>&) {}},
    };
    Desk desk;
    std::optional<SampleHost> host(std::in_place);
    AddOn addOn;
    const CardOnScreen card;
    ASSERT_TRUE(desk.locksUntilShown(card));
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        each.leave(host);
        if (each.name != "restarts")
            EXPECT_TRUE(waitUntil([&] { return !card.isShown(desk.display); }));
        each.comeBack(host);
        EXPECT_TRUE(waitUntil([&] { return card.isShown(desk.display); }));
        EXPECT_TRUE(addOn.process.isRunning());
    }
    // The card still obeys its new host, once the add-on has noticed the restart: a command that meets the
    // old host's closed connection is dropped, as any failed one-way message is.
    EXPECT_TRUE(host->waitFor("state requested"));
    desk.display.click(card.at(CardOnScreen::playPause));
    EXPECT_TRUE(host->waitFor("action playPause"));
}

TEST(AddOnEndToEnd, HidesTheCardAtOnceWhenTheMainAppSaysItQuits) {
    Desk desk;
    SampleHost host;
    AddOn addOn;
    const CardOnScreen card;
    ASSERT_TRUE(desk.locksUntilShown(card));

    // The host goes on answering: only the notice can hide the card.
    const std::size_t fades = logCount("card: fading out");
    DarwinNotifications::post(LyrewaveDarwinNotification::mainAppWillTerminate);
    EXPECT_TRUE(waitUntil([&] { return logCount("card: fading out") > fades; }));
    EXPECT_TRUE(logged("notice: mainAppWillTerminate; hiding the card"));
    // The next state from the host that still runs brings it back.
    EXPECT_TRUE(waitUntil([&] { return card.isShown(desk.display); }));
}

TEST(AddOnEndToEnd, ASecondCopyTakesOverFromTheFirst) {
    Desk desk;
    SampleHost host;
    AddOn first;
    ASSERT_TRUE(first.waitUntilLinked());
    ASSERT_TRUE(waitUntil([] { return runningAddOns().size() == 1; }));

    AddOn second;
    // The first copy is given its time to go by itself, then asked to quit, and it does.
    EXPECT_EQ(first.process.wait(), 0);
    EXPECT_TRUE(waitUntil([&] {
        return logged(fmt::format("the previous copy (pid {}) quit when asked", first.process.pid()));
    }));
    EXPECT_THAT(runningAddOns(), testing::ElementsAre(second.process.pid()));

    EXPECT_TRUE(desk.locksUntilShown(CardOnScreen()));
}

TEST(AddOnEndToEnd, EndsItselfWhenAnOlderCopyWontQuit) {
    const Desk desk;
    SampleHost host;
    // This test process, older than any add-on it starts, stands in for a copy that ignores every request
    // to quit.
    const Subscription older =
        RunningPrograms::publish(std::string(AddOnInstallLocation::bundleIdentifier), [] {});
    AddOn addOn;
    EXPECT_EQ(addOn.process.wait(), 0) << addOn.process.errors();
    const std::string app = "pl.brindlemoss.Lyrewave.LockScreenAddOn app: ";
    EXPECT_TRUE(
        logged(fmt::format("error {}launch: an older copy (pid {}) is still running after 10s; asking it "
                           "to quit",
                           app, ::getpid())));
    EXPECT_TRUE(
        logged(fmt::format("fault {}launch: an older copy (pid {}) won't quit; quitting this one so only "
                           "one draws cards",
                           app, ::getpid())));
    // It never started: no hello, no login item.
    EXPECT_FALSE(logged("link: add-on"));
    EXPECT_TRUE(host.records("hello").empty());
}

TEST(AddOnEndToEnd, EndsAtSIGTERMWithoutTearingDown) {
    Desk desk;
    SampleHost host;
    AddOn addOn;
    ASSERT_TRUE(desk.locksUntilShown(CardOnScreen()));

    addOn.process.signal(SIGTERM);
    EXPECT_EQ(addOn.process.wait(), 128 + SIGTERM);
    EXPECT_EQ(logCount("received SIGTERM; quitting"), 1U);
    EXPECT_FALSE(logged("windows: closing"));
}

TEST(AddOnEndToEnd, AnswersTheStatusRequestAndQuitsOnTheQuitNotice) {
    const Desk desk;
    SampleHost host;
    AddOn addOn;
    ASSERT_TRUE(host.waitFor("hello version=1.0.0 supersedesRemoval=0"));

    std::vector<NotificationInfo> answers;
    const Subscription status = DistributedNotifications::observe(
        AddOnSignals::status, [&](const NotificationInfo& info) { answers.push_back(info); });
    const auto connected = [&] {
        return !answers.empty() &&
               answers.back().at(std::string(AddOnSignals::connectedKey)) == NotificationValue(true);
    };
    // The add-on may not be connected yet at the first request.
    ASSERT_TRUE(waitUntil([&] {
        DistributedNotifications::post(AddOnSignals::statusRequest);
        return waitUntil(connected, 200ms);
    }));
    EXPECT_EQ(answers.back().at(std::string(AddOnSignals::versionKey)),
              NotificationValue(std::string("1.0.0")));

    DistributedNotifications::post(AddOnSignals::quit);
    EXPECT_EQ(addOn.process.wait(), 0);
    EXPECT_TRUE(logged("installer: quitting"));
}

TEST(AddOnEndToEnd, TheLoginItemStartsTheBundleFromItsPathWithSpaces) {
    const Desk desk;
    SampleHost host;
    {
        AddOn addOn;
        ASSERT_TRUE(addOn.waitUntilLinked());
        ASSERT_TRUE(fs::exists(loginItem()));
        addOn.process.signal(SIGTERM);
        addOn.process.wait();
    }
    ASSERT_THAT(installedAddOn().string(), testing::HasSubstr(" "));

    // Started as the desktop starts it at login.
    ChildProcess launcher({"gio", "launch", loginItem().string()});
    ASSERT_EQ(launcher.wait(), 0) << launcher.errors();
    ASSERT_TRUE(waitUntil([] { return runningAddOns().size() == 1; }));
    EXPECT_TRUE(waitUntil([] { return logCount("link: add-on") == 2; }));
    const pid_t started = runningAddOns().front();
    EXPECT_EQ(fs::read_symlink(fmt::format("/proc/{}/exe", started)),
              installedAddOn() / "Contents/bin/lyrewave-lock-screen");
    ::kill(started, SIGKILL);
}

TEST(AddOnEndToEnd, RemovesItselfWhenAskedToUninstallOrByTheMainApp) {
    struct Case {
        std::string_view name;
        std::vector<std::string> hostOptions;
        std::vector<std::string> arguments;
        std::string_view line;
    };
    const Case cases[] = {
        {.name = "uninstall",
         .arguments = {"--uninstall"},
         .line = "launch: asked to uninstall; removing the add-on"},
        {.name = "main app", .hostOptions = {"--request-removal"}, .line = "removal: closing the windows"},
    };
    const VirtualDisplay display;
    // The main app's own files are there before the add-on comes.
    {
        const SampleHost host;
    }
    const std::set<std::string> before = treeOf(Folders::home());
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        clearLog();
        installAddOn();
        {
            // A run before leaves its login item and preferences.
            SampleHost host;
            AddOn addOn;
            ASSERT_TRUE(addOn.waitUntilLinked());
            addOn.process.signal(SIGTERM);
            addOn.process.wait();
        }
        ASSERT_TRUE(fs::exists(loginItem()) && fs::exists(preferences()));
        const std::size_t links = logCount("link: add-on");

        SampleHost host(each.hostOptions);
        AddOn addOn(each.arguments);
        EXPECT_EQ(addOn.process.wait(), 0) << addOn.process.errors();
        EXPECT_TRUE(logged(each.line));
        // Asked to uninstall, it never links to the main app.
        EXPECT_EQ(logCount("link: add-on"), links + (each.arguments.empty() ? 1 : 0));
        EXPECT_FALSE(fs::exists(loginItem()));
        EXPECT_FALSE(fs::exists(installedAddOn()));
        EXPECT_FALSE(fs::exists(AddOnInstallLocation::supportDirectory(Folders::home())));
        EXPECT_FALSE(fs::exists(preferences()));
        // Nor any lock file of its preferences, nor a folder made for it.
        EXPECT_EQ(treeOf(Folders::home()), before);
    }
}

/// Whatever is left under the home folder that belongs to the add-on: a path that names its bundle or its
/// identifier, a lock file or folder of its included.
std::vector<std::string> addOnLeftovers() {
    std::vector<std::string> left;
    for (const auto& entry : fs::recursive_directory_iterator(Folders::home())) {
        const std::string path = fs::relative(entry.path(), Folders::home()).string();
        if (path.contains(AddOnInstallLocation::bundleIdentifier) ||
            path.contains(AddOnInstallLocation::appName))
            left.push_back(path);
    }
    return left;
}

TEST(AddOnEndToEnd, AnUninstallWhileACopyRunsEndsItAndLeavesNothingThatDrawsACard) {
    Desk desk;
    SampleHost host;
    AddOn running;
    ASSERT_TRUE(running.waitUntilLinked()) << running.process.errors();
    const CardOnScreen card;
    ASSERT_TRUE(desk.locksUntilShown(card));
    desk.screenSaver.say("unlock");
    ASSERT_TRUE(waitUntil([&] { return !card.isShown(desk.display); }));

    AddOn uninstall({"--uninstall"});
    EXPECT_EQ(uninstall.process.wait(), 0) << uninstall.process.errors();
    EXPECT_TRUE(
        logged(fmt::format("removal: asking the running copy (pid {}) to quit", running.process.pid())));
    EXPECT_TRUE(logged("removal: finished; quitting"));
    EXPECT_TRUE(waitUntil([&] { return !running.process.isRunning(); }, 2s)) << "the running copy stays";
    EXPECT_EQ(running.process.wait(), 0) << "it quit as asked";
    EXPECT_THAT(runningAddOns(), testing::IsEmpty());

    // The lock that follows shows no card, however long it lasts past the card's delay.
    desk.screenSaver.say("lock");
    const auto until = std::chrono::steady_clock::now() + 2s;
    bool isShown = false;
    std::ignore = waitUntil([&] {
        isShown = card.isShown(desk.display);
        return isShown || std::chrono::steady_clock::now() > until;
    });
    EXPECT_FALSE(isShown);
    std::vector<std::string> files;
    std::vector<std::string> locks;
    for (std::string& path : addOnLeftovers())
        (path.ends_with(".lock") ? locks : files).push_back(std::move(path));
    EXPECT_THAT(files, testing::IsEmpty());
    EXPECT_THAT(locks, testing::IsEmpty()) << "the lock files of the add-on's own files stay";
    EXPECT_FALSE(fs::exists(loginItem()));
    EXPECT_FALSE(fs::exists(preferences()));
}

TEST(AddOnEndToEnd, FinishesARemovalThatWasCutShortAtTheNextLaunch) {
    const Desk desk;
    const auto identity = FileManagerClient::live().identity(desk.bundle);
    ASSERT_TRUE(identity);
    Defaults defaults = *Defaults::domain(AddOnInstallLocation::bundleIdentifier);
    defaults.set("removalPending", PropertyList(true));
    defaults.set("removalBundleIdentity", PropertyList(*identity));

    AddOn addOn;
    EXPECT_EQ(addOn.process.wait(), 0) << addOn.process.errors();
    EXPECT_TRUE(logged("launch: a removal is pending; finishing it"));
    EXPECT_FALSE(fs::exists(desk.bundle));
    EXPECT_FALSE(fs::exists(preferences()));
    EXPECT_FALSE(logged("link: add-on"));
    EXPECT_FALSE(logged("login item: registered"));
}

/// A socket that takes connections, as a Wayland compositor's does, but never answers.
FileDescriptor listeningAt(const Path& path) {
    FileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_un address{.sun_family = AF_UNIX, .sun_path = {}};
    path.string().copy(address.sun_path, sizeof address.sun_path - 1);
    if (!socket || ::bind(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(socket.get(), 4) != 0)
        throw std::system_error(errno, std::generic_category(), "listen");
    return socket;
}

TEST(AddOnEndToEnd, WithoutADisplayUninstallsButDoesNotRun) {
    installAddOn();
    const Path compositor = Sandbox::root() / "wayland-test";
    const FileDescriptor listening = listeningAt(compositor);
    const std::pair<std::string_view, ChildProcess::Environment> cases[] = {
        {"no window system", {}},
        // Qt's X11 platform cannot use a Wayland compositor.
        {"only Wayland", {{"WAYLAND_DISPLAY", compositor.string()}}},
        {"X11 chosen, only Wayland", {{"WAYLAND_DISPLAY", compositor.string()}, {"QT_QPA_PLATFORM", "xcb"}}},
    };
    for (const auto& [name, environment] : cases) {
        SCOPED_TRACE(name);
        AddOn addOn({}, environment);
        EXPECT_EQ(addOn.process.wait(), 1);
        const std::string errors = addOn.process.errors();
        EXPECT_EQ(std::ranges::count(errors, '\n'), 1) << errors;
        EXPECT_THAT(errors, testing::HasSubstr("no display"));
        EXPECT_TRUE(fs::exists(installedAddOn()));
    }
    AddOn uninstall({"--uninstall"});
    EXPECT_EQ(uninstall.process.wait(), 0) << uninstall.process.errors();
    EXPECT_FALSE(fs::exists(installedAddOn()));
}

TEST(AddOnEndToEnd, DamagedStatesNeitherBreakNorStallTheCard) {
    Desk desk;
    SampleHost host;
    AddOn addOn;
    const CardOnScreen card;
    ASSERT_TRUE(desk.locksUntilShown(card));
    std::size_t clicks = 0;
    for (const std::string_view damage : {"undecodable-artwork", "huge-artwork", "long-title",
                                          "control-characters", "absurd-times", "negative-times"}) {
        SCOPED_TRACE(damage);
        host.say(fmt::format("damaged {}", damage), fmt::format("damaged {}", damage));
        EXPECT_TRUE(host.waitFor("state requested", host.count("state requested") + 1));
        // The card keeps its place and its bounds, and answers at once.
        EXPECT_TRUE(waitUntil([&] { return card.isShown(desk.display); }));
        EXPECT_EQ(brightPixels(desk.display, QRect(card.frame().topRight() + QPoint(2, 0), QSize(48, 222))),
                  0);
        desk.display.click(card.at(CardOnScreen::playPause));
        EXPECT_TRUE(host.waitFor("action playPause", ++clicks));
        ASSERT_TRUE(addOn.process.isRunning()) << addOn.process.errors();
    }
}

} // namespace
} // namespace lyrewave::test
