#include "LyrewaveKit/LockScreen/LockScreenAddOnLauncher.h"

#include "Platform/Dependencies/Unimplemented.h"

namespace lyrewave {

LockScreenAddOnLauncher LockScreenAddOnLauncher::placeholderValue() {
    return {.launch = unimplemented<Task<void>(Path)>("LockScreenAddOnLauncher.launch")};
}

} // namespace lyrewave
