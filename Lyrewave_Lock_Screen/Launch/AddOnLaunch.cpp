/*
 * Chooses at launch between running the add-on and removing it, and builds the link and the
 * self-removal from live system parts. Each removal, whether decided at launch or asked for over
 * the link, ends in `makeSelfRemoval().run()`, which finishes by queuing the application's quit.
 * Only the uninstall road stops other copies first; it waits in a coroutine on the main executor,
 * so `run` returns before that removal has happened. The launch inputs, the link's identity and
 * the self-removal all use the defaults domain named by the bundle identifier.
 */
#include "Lyrewave_Lock_Screen/Launch/AddOnLaunch.h"

#include "AddOnKit/Handover/InstanceHandover.h"
#include "AddOnKit/Identity/AddOnIdentity.h"
#include "AddOnKit/Launch/LaunchDecision.h"
#include "AddOnKit/Log/AddOnLog.h"
#include "AddOnKit/LoginItem/LoginItem.h"
#include "AddOnKit/Removal/AddOnFiles.h"
#include "AddOnKit/Removal/FileManagerClient.h"
#include "AddOnKit/Removal/SelfRemoval.h"
#include "AddOnShared/AddOnInstallLocation.h"
#include "AddOnShared/AddOnSignals.h"
#include "Platform/Async/Spawn.h"
#include "Platform/Bundle/Bundle.h"
#include "Platform/Defaults/Defaults.h"
#include "Platform/Desktop/Bus/DistributedNotifications.h"
#include "Platform/Desktop/Bus/RunningPrograms.h"
#include "Platform/Files/Folders.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <fmt/format.h>
#include <fmt/ranges.h>

#include <csignal>

#include <unistd.h>

namespace lyrewave::AddOnLaunch {
namespace {

constexpr std::string_view sharedSuite = "group.pl.brindlemoss.Lyrewave";

// Built on the first call and kept for the life of the process, so nothing is logged or set up
// during static initialization.
const Logger& removalLog() {
    static const Logger log = AddOnLog::logger("removal");
    return log;
}

Defaults standardDefaults() {
    // The add-on's bundle identifier always names a domain.
    return *Defaults::domain(AddOnFiles::bundleIdentifier);
}

} // namespace

SelfRemoval makeSelfRemoval() {
    return {standardDefaults(),
            LoginItemClient::live(),
            FileManagerClient::live(),
            Bundle::main().path(),
            AddOnInstallLocation::supportDirectory(Folders::home()),
            std::string(AddOnFiles::bundleIdentifier),
            [] { terminate(); }};
}

std::vector<std::string> arguments() {
    std::vector<std::string> result;
    for (const QString& argument : QCoreApplication::arguments())
        result.push_back(argument.toStdString());
    return result;
}

void run(const std::function<void()>& then) {
    const LaunchInputs inputs{
        .arguments = arguments(),
        .defaults = standardDefaults(),
        .bundleURL = Bundle::main().path(),
        .identity = FileManagerClient::live().identity,
        .preferencesDomain = std::string(AddOnFiles::bundleIdentifier),
    };
    // The callbacks are the roads out: finish a pending removal at once, uninstall after stopping
    // other copies, or run. `then` is captured by reference, so the last one is good only until
    // `run` returns.
    runLaunchDecision(
        inputs, Defaults::domain(sharedSuite),
        [] { removeAndQuit("launch: a removal is pending; finishing it"); },
        [] {
            // A copy that runs on would draw the card from its deleted bundle: it is asked to quit first.
            std::ignore = spawn(mainExecutor(), []() -> Task<> {
                removalLog().notice("%{public}s",
                                    std::string_view("launch: asked to uninstall; removing the add-on"));
                // The removal must come after this wait, which suspends the task and leaves the
                // event loop free meanwhile.
                co_await stopRunningCopies();
                makeSelfRemoval().run();
            });
        },
        [&then] {
            LoginItem::ensureRegistered(LoginItemClient::live(), AddOnLog::logger("app"));
            then();
        });
}

std::unique_ptr<AddOnLink> makeLink(MessagePortClient& client, std::function<void()> onRemovalRequested) {
    AddOnIdentity identity(standardDefaults(), Bundle::main(), systemVersion(), arguments());
    AddOnLink::SendHello sendHello = [&client](LockScreenAddOnHello hello) {
        return client.sendLockScreenHello(std::move(hello));
    };
    // The teardown closes the windows and stops the port client before the bundle goes.
    auto removal = [onRemovalRequested = std::move(onRemovalRequested)] {
        // Calling an empty `std::function` throws, which would keep the self-removal below from
        // running.
        if (onRemovalRequested)
            onRemovalRequested();
        makeSelfRemoval().run();
    };
    return std::make_unique<AddOnLink>(std::move(identity), std::move(sendHello), continuousClock(),
                                       std::move(removal));
}

Task<> stopRunningCopies() {
    const pid_t me = ::getpid();
    // Reads the program list afresh on each call, leaving out this process and copies that have
    // already ended. The waits below poll it, so it must not be replaced by a list taken once.
    const auto others = [me] {
        std::vector<pid_t> pids;
        for (const RunningProgram& program : RunningPrograms::list(AddOnFiles::bundleIdentifier))
            if (program.pid != me && !RunningPrograms::hasTerminated(program))
                pids.push_back(program.pid);
        return pids;
    };
    // With no other copy there is nothing to ask, and the removal goes on without a wait.
    if (others().empty())
        co_return;
    removalLog().notice("removal: asking the running copy (pid %{public}s) to quit",
                        fmt::format("{}", fmt::join(others(), ", ")));
    // The request is a broadcast that names no process; only the SIGTERM further down goes to
    // particular pids.
    DistributedNotifications::post(AddOnSignals::quit);
    const auto waited = co_await InstanceHandover::waitForOthers(me, others, continuousClock(), stopTimeout,
                                                                 stopPollInterval);
    if (waited.keepsThisCopy())
        co_return;
    // Only copies still listed now get the signal. A copy that ignores both requests holds the
    // removal up for about 10 s: 5 s after the broadcast and 5 s after SIGTERM, looked at every
    // 100 ms.
    for (const pid_t pid : others()) {
        removalLog().error("removal: the copy (pid %d) did not quit; sending SIGTERM", int(pid));
        ::kill(pid, SIGTERM);
    }
    const auto terminated = co_await InstanceHandover::waitForOthers(me, others, continuousClock(),
                                                                     stopTimeout, stopPollInterval);
    // A copy that outlasts both waits is only logged; the caller carries on with the removal.
    if (!terminated.keepsThisCopy())
        removalLog().fault("removal: a copy (pid %{public}s) still runs; removing the add-on all the same",
                           fmt::format("{}", fmt::join(others(), ", ")));
}

void removeAndQuit(std::string_view message) {
    removalLog().notice("%{public}s", message);
    makeSelfRemoval().run();
}

void terminate() {
    // Queued, so the caller's remaining steps finish before the loop sees the quit. Without an
    // application object this does nothing.
    if (QCoreApplication* application = QCoreApplication::instance())
        QMetaObject::invokeMethod(application, &QCoreApplication::quit, Qt::QueuedConnection);
}

} // namespace lyrewave::AddOnLaunch
