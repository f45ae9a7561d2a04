#include "Lyrewave_Lock_Screen/Coordinator/AddOnCoordinator.h"

#include "AddOnKit/Card/PlayerView.h"
#include "AddOnKit/Handover/InstanceHandover.h"
#include "AddOnKit/Log/AddOnLog.h"
#include "AddOnKit/Removal/AddOnFiles.h"
#include "LyrewaveKit/Family/Notifications/LyrewaveDarwinNotification.h"
#include "Lyrewave_Lock_Screen/Launch/AddOnLaunch.h"
#include "Platform/Async/Spawn.h"
#include "Platform/Base/Overloaded.h"
#include "Platform/Bundle/Bundle.h"
#include "Platform/Dependencies/Dependencies.h"
#include "Platform/Desktop/Bus/RunningPrograms.h"
#include "Platform/Desktop/Screens/Screens.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>

#include <unistd.h>

namespace lyrewave {
namespace {

std::string ids(const std::vector<pid_t>& pids) {
    return fmt::format("{}", fmt::join(pids, ", "));
}

std::string durationText(Duration duration) {
    return fmt::format("{:g}s", toSeconds(duration));
}

std::vector<RunningProgram> runningCopies() {
    std::vector<RunningProgram> copies;
    for (RunningProgram& program : RunningPrograms::list(AddOnFiles::bundleIdentifier))
        if (!RunningPrograms::hasTerminated(program))
            copies.push_back(std::move(program));
    return copies;
}

std::size_t screenCount() {
    return dependency<ScreenListKey>().current().size();
}

/// The pixels a point of the sharpest screen; the most a screen can have while none is known.
double sharpestScreen() {
    const std::vector<Screen> screens = dependency<ScreenListKey>().current();
    if (screens.empty())
        return DecodedImage::mostPixelsPerPoint;
    return std::ranges::max(screens, {}, &Screen::backingScaleFactor).backingScaleFactor;
}

} // namespace

AddOnCoordinator::AddOnCoordinator()
    : log_(AddOnLog::logger("app")),
      playerLog_(AddOnLog::logger("player")),
      model_([] { return Date::now(); }),
      driver_(continuousClock()) {}

AddOnCoordinator::~AddOnCoordinator() = default;

void AddOnCoordinator::launch() {
    if (std::exchange(isLaunched_, true))
        return;
    launching_ = spawn(mainExecutor(), [this]() -> Task<> {
        const RunningProgram current = RunningPrograms::current();
        const InstanceHandover::RunningCopy me{.pid = current.pid, .launchDate = current.launchDate};
        auto list = [] {
            std::vector<InstanceHandover::RunningCopy> copies;
            for (const RunningProgram& program : runningCopies())
                copies.push_back({.pid = program.pid, .launchDate = program.launchDate});
            return copies;
        };
        auto terminate = [log = log_](const std::vector<pid_t>& pids) {
            log.error(
                "launch: an older copy (pid %{public}s) is still running after %{public}s; asking it to quit",
                ids(pids), durationText(InstanceHandover::exitTimeout));
            const std::vector<RunningProgram> copies = runningCopies();
            for (const pid_t pid : pids)
                for (const RunningProgram& program : copies)
                    if (program.pid == pid)
                        RunningPrograms::requestTermination(program);
        };
        // A task of its own that holds nothing of the coordinator: it runs its course whatever becomes of
        // the coordinator, and the wait for it, which ends with the coordinator, is all that this task is
        // left with. Cancelled with this task, it would ask the older copies to quit at once.
        const TaskHandle<InstanceHandover::Outcome> handover = spawn(mainExecutor(), [me, list, terminate] {
            return InstanceHandover::run(me, list, terminate, continuousClock(),
                                         InstanceHandover::exitTimeout, InstanceHandover::pollInterval,
                                         InstanceHandover::terminationGrace);
        });
        const InstanceHandover::Outcome outcome = co_await handover;
        using namespace InstanceHandover;
        const auto wontQuit = [&](const std::vector<pid_t>& remaining) {
            log_.fault(
                "launch: an older copy (pid %{public}s) won't quit; quitting this one so only one draws "
                "cards",
                ids(remaining));
            return false;
        };
        const bool starts = std::visit(
            Overloaded{
                [&](const OldestCopy& oldest) {
                    log_.notice(
                        "launch: a newer copy (pid %{public}s) is running; starting anyway, it hands over "
                        "to this one",
                        ids(oldest.newer));
                    return true;
                },
                [&](const OthersExited& exited) {
                    log_.notice("launch: waited %{public}s for the previous copy to quit",
                                durationText(exited.waited));
                    return true;
                },
                [&](const Terminated& terminated) {
                    log_.notice("launch: the previous copy (pid %{public}s) quit when asked",
                                ids(terminated.asked));
                    return true;
                },
                [](const Alone&) { return true; },
                [&](const TimedOut& timedOut) { return wontQuit(timedOut.remaining); },
                [&](const StillRunningAfterTermination& still) { return wontQuit(still.remaining); },
            },
            static_cast<const Outcome::variant&>(outcome));
        if (starts)
            start();
        else
            AddOnLaunch::terminate();
    });
}

void AddOnCoordinator::start() {
    const std::string version = Bundle::main().shortVersion().value_or("-");
    log_.info("launch: %{public}s, pid %d", version, int(::getpid()));

    // Artwork is decoded for the screens there are, and anew when the sharpest of them changes.
    model_.setPixelsPerPoint(sharpestScreen());
    observations_.push_back(dependency<ScreenListKey>().observeChanges(
        lifetime_.guard([this] { model_.setPixelsPerPoint(sharpestScreen()); })));

    client_.onStateChanged = lifetime_.guard([this](const LyrewavePlayerState& state) { applyState(state); });
    client_.start();

    link_ = AddOnLaunch::makeLink(client_, lifetime_.guard([this] { beginRemoval(); }));
    const AddOnIdentity& identity = link_->identity();
    log_.info("link: add-on %{public}s, macOS %{public}s, supported %{bool}d, install %{public}s",
              identity.addOnVersion, identity.macOSVersion, identity.supportsThisMacOS, identity.installID);

    refresher_ = std::make_unique<StateRefresher>(continuousClock(), lifetime_.guard([this] { refresh(); }));
    volume_ = std::make_unique<VolumeSender>(
        continuousClock(), lifetime_.guard([this](int volume) { sendThrottledVolume(volume); }));

    // Only the coordinator's own controller calls the card maker, and it goes before the model does.
    controller_ = std::make_unique<CardWindowController>(
        [this, actions = makeActions()]() -> QWidget* { return new PlayerView(model_, actions); });

    driver_.onLocked = lifetime_.guard([this] { helloInBackground(); });
    driver_.onChange =
        lifetime_.guard([this](const PresentationState& state) { presentationChanged(state); });
    monitor_.onEvent = lifetime_.guard([this](const PresentationEvent& event) { driver_.handle(event); });

    installerSignals_ = std::make_unique<InstallerSignals>(identity.addOnVersion,
                                                           InstallerSignals::Center::live(), [log = log_] {
                                                               log.notice("installer: quitting");
                                                               AddOnLaunch::terminate();
                                                           });
    installerSignals_->start();

    observe();
    registerDarwinObservers();
    monitor_.start();
    link_->start();
    if (monitor_.isScreenLockedNow())
        driver_.handle(PresentationEvents::Locked{});
}

PlayerActions AddOnCoordinator::makeActions() {
    return {
        .playPause = lifetime_.guard([this] {
            model_.togglePlayPause();
            send(LyrewaveAction::playPause);
        }),
        .next = lifetime_.guard([this] { send(LyrewaveAction::nextTrack); }),
        .previous = lifetime_.guard([this] { send(LyrewaveAction::previousTrack); }),
        .toggleLove = lifetime_.guard([this] {
            model_.toggleLove();
            send(LyrewaveAction::toggleLove);
        }),
        .setVolume = lifetime_.guard([this](int volume) {
            if (model_.isDraggingVolume().get()) {
                volume_->send(volume);
                return;
            }
            playerLog_.info("volume: step to %ld", long(volume));
            sendThrottledVolume(volume);
        }),
        .endVolume = lifetime_.guard([this] {
            volume_->flush();
            playerLog_.info("volume: drag ended at %ld", long(model_.volume().get()));
        }),
    };
}

void AddOnCoordinator::observe() {
    observations_.push_back(link_->allowsPlayer().follow(
        lifetime_.guard([this](bool allows) { driver_.handle(PresentationEvents::Link{allows}); })));
    observations_.push_back(link_->isConnected().follow(lifetime_.guard([this](bool isConnected) {
        if (installerSignals_)
            installerSignals_->setConnected(isConnected);
    })));
    musicFeed_.emplace(model_.isVisible(), driver_);
}

void AddOnCoordinator::registerDarwinObservers() {
    darwinObservers_.emplace_back(std::string(LyrewaveDarwinNotification::lockScreenConfigurationChanged),
                                  lifetime_.guard([this] {
                                      log_.info("notice: lockScreenConfigurationChanged; saying hello");
                                      helloInBackground();
                                  }));
    darwinObservers_.emplace_back(std::string(LyrewaveDarwinNotification::mainAppWillTerminate),
                                  lifetime_.guard([this] {
                                      log_.info("notice: mainAppWillTerminate; hiding the card");
                                      if (musicFeed_)
                                          musicFeed_->quit();
                                      if (const auto summary = model_.clear())
                                          playerLog_.info("state: %{public}s", *summary);
                                  }));
}

void AddOnCoordinator::applyState(const LyrewavePlayerState& state) {
    const std::optional<PlayerModel::Change> change = model_.apply(state);
    // Taking a state leaves its message, its copies and the decoding of its artwork behind as free memory,
    // which is all freed once the delivery that brought the state has returned.
    mainExecutor()->post(lifetime_.guard([this] {
        if (controller_)
            controller_->releaseFreeMemoryBetweenLocks();
    }));
    if (!change)
        return;
    playerLog_.info("state: %{public}s", change->summary);
    if (change->newTrack)
        playerLog_.info("state: now '%{private}s' \u2014 '%{private}s'", change->newTrack->title,
                        change->newTrack->artist);
}

void AddOnCoordinator::refresh() {
    if (client_.isConnected().get())
        client_.requestStateUpdate();
    if (!client_.isConnected().get())
        client_.start();
    if (client_.isConnected().get())
        return;
    if (const auto summary = model_.clear())
        playerLog_.notice("state: Lyrewave unreachable; %{public}s", *summary);
    helloInBackground();
}

void AddOnCoordinator::helloInBackground() {
    if (!link_)
        return;
    // Replacing one that has not begun yet drops nothing: it would only have joined this one's hello.
    hello_ = spawn(mainExecutor(), [this]() -> Task<> { co_await link_->sayHello(); });
}

void AddOnCoordinator::send(LyrewaveAction action) {
    if (isRemoving_)
        return;
    playerLog_.info("command: %{public}s", caseName(action));
    if (!client_.isConnected().get())
        client_.start();
    client_.perform(action);
    if (refresher_)
        refresher_->scheduleFollowUp();
}

void AddOnCoordinator::sendThrottledVolume(int volume) {
    if (isRemoving_)
        return;
    if (!client_.isConnected().get())
        client_.start();
    client_.setVolume(volume);
}

void AddOnCoordinator::presentationChanged(const PresentationState& state) {
    if (isRemoving_)
        return;
    applyWindowSteps(state);
    if (refresher_)
        refresher_->setActive(state.wantsWindows());
}

void AddOnCoordinator::applyWindowSteps(const PresentationState& next) {
    if (!controller_)
        return;
    const PresentationState old = std::exchange(controller_->state, next);
    controller_->apply(CardWindowSync::steps(old, next, controller_->windowCount(),
                                             controller_->hasActivity(), screenCount()),
                       "state");
    controller_->followDelay(old);
}

void AddOnCoordinator::closeWindows() {
    applyWindowSteps(PresentationState{});
}

void AddOnCoordinator::beginRemoval() {
    if (std::exchange(isRemoving_, true))
        return;
    log_.notice("removal: closing the windows");
    if (installerSignals_)
        installerSignals_->stop();
    if (refresher_)
        refresher_->stop();
    if (volume_)
        volume_->stop();
    observations_.clear();
    musicFeed_.reset();
    darwinObservers_.clear();
    monitor_.stop();
    closeWindows();
    client_.stop();
}

void AddOnCoordinator::prepareForTermination() {
    if (refresher_)
        refresher_->stop();
    closeWindows();
}

} // namespace lyrewave
