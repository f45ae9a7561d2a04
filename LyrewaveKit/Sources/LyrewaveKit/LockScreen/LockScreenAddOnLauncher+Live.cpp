#include "LyrewaveKit/LockScreen/LockScreenAddOnLauncher.h"
#include "Platform/Bundle/Bundle.h"
#include "Platform/Launch/ProgramRun.h"

namespace lyrewave {
namespace {

Task<void> launchBundle(Path bundlePath) {
    const auto bundle = Bundle::at(bundlePath);
    if (!bundle)
        throw FileError("open", bundlePath, ENOENT);
    const auto executable = bundle->executablePath();
    if (!executable)
        throw FileError("open", bundlePath, ENOEXEC);
    std::ignore = ProgramRun::startDetached(*executable, {executable->string()});
    co_return;
}

} // namespace

LockScreenAddOnLauncher LockScreenAddOnLauncher::liveValue() {
    return {.launch = launchBundle};
}

} // namespace lyrewave
