#include "LyrewaveKit/LockScreen/LockScreenAddOnRemovalLaunch.h"

#include "LyrewaveKit/LockScreen/LockScreenAddOnInstallLocation.h"
#include "Platform/Log/Logger.h"

namespace lyrewave::LockScreenAddOnRemovalLaunch {
namespace {

constexpr Logger logger("LyrewaveKit", "LockScreenAddOn");

} // namespace

bool isConnected(const std::optional<LockScreenAddOnSighting>& sighting, Date now, double connectedWindow) {
    return sighting && now - sighting->date <= connectedWindow;
}

Task<bool> deliver(std::optional<LockScreenAddOnSighting> sighting, Date now, Path home,
                   LockScreenAddOnLauncher launcher) {
    if (isConnected(sighting, now, window))
        co_return false;
    std::string failure;
    try {
        co_await launcher.launch(LockScreenAddOnInstallLocation::application(home));
        logger.notice("launched the lock-screen add-on to deliver its removal");
        co_return true;
    } catch (const CancellationError&) {
        throw;
    } catch (const std::exception& error) {
        failure = error.what();
    }
    logger.error(
        "couldn't launch the lock-screen add-on to deliver its removal (it stays pending): %{public}s",
        failure);
    co_return false;
}

} // namespace lyrewave::LockScreenAddOnRemovalLaunch
