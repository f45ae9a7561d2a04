#include "InstallerAppDelegate.h"

#include "AddOnInstaller/Live/LiveInstallerClients.h"
#include "AddOnShared/AddOnInstallLocation.h"
#include "Platform/Bundle/Bundle.h"
#include "Platform/Files/Folders.h"

#include <QCoreApplication>

namespace lyrewave {

InstallerAppDelegate::InstallerAppDelegate()
    : model_(InstallerClients::live([this] { requestTermination(); }), Folders::home(), embeddedAddOnURL()) {}

Path InstallerAppDelegate::embeddedAddOnURL() {
    return Bundle::main().path() / "Contents/Library/AddOn" / AddOnInstallLocation::appName;
}

bool InstallerAppDelegate::requestTermination() {
    if (isTerminating_)
        return false;
    isTerminating_ = true;
    spawn(mainExecutor(), [this]() -> Task<> {
        co_await model_.waitForPendingWork();
        QCoreApplication::quit();
    });
    return true;
}

} // namespace lyrewave
