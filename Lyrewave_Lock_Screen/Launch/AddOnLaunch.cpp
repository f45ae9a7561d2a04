#include "Lyrewave_Lock_Screen/Launch/AddOnLaunch.h"

#include "AddOnKit/Identity/AddOnIdentity.h"
#include "AddOnKit/Launch/LaunchDecision.h"
#include "AddOnKit/Log/AddOnLog.h"
#include "AddOnKit/LoginItem/LoginItem.h"
#include "AddOnKit/Removal/AddOnFiles.h"
#include "AddOnKit/Removal/FileManagerClient.h"
#include "AddOnKit/Removal/SelfRemoval.h"
#include "AddOnShared/AddOnInstallLocation.h"
#include "LyrewaveKit/LockScreen/LockScreenMessages.h"
#include "Platform/Bundle/Bundle.h"
#include "Platform/Defaults/Defaults.h"
#include "Platform/Files/Folders.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace lyrewave::AddOnLaunch {
namespace {

constexpr std::string_view sharedSuite = "group.pl.brindlemoss.Lyrewave";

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
    runLaunchDecision(
        inputs, Defaults::domain(sharedSuite),
        [] { removeAndQuit("launch: a removal is pending; finishing it"); },
        [] { removeAndQuit("launch: asked to uninstall; removing the add-on"); },
        [&then] {
            LoginItem::ensureRegistered(LoginItemClient::live(), AddOnLog::logger("app"));
            then();
        });
}

std::unique_ptr<AddOnLink> makeLink(MessagePortClient& client, std::function<void()> onRemovalRequested) {
    AddOnIdentity identity(standardDefaults(), Bundle::main(), systemVersion(), arguments());
    AddOnLink::SendHello sendHello = [&client](LockScreenAddOnHello hello) {
        return sendLockScreenHello(client, std::move(hello));
    };
    // The teardown closes the windows and stops the port client before the bundle goes.
    auto removal = [onRemovalRequested = std::move(onRemovalRequested)] {
        if (onRemovalRequested)
            onRemovalRequested();
        makeSelfRemoval().run();
    };
    return std::make_unique<AddOnLink>(std::move(identity), std::move(sendHello), continuousClock(),
                                       std::move(removal));
}

void removeAndQuit(std::string_view message) {
    removalLog().notice("%{public}s", message);
    makeSelfRemoval().run();
}

void terminate() {
    if (QCoreApplication* application = QCoreApplication::instance())
        QMetaObject::invokeMethod(application, &QCoreApplication::quit, Qt::QueuedConnection);
}

} // namespace lyrewave::AddOnLaunch
