/*
 * Logs the fault and returns, leaving callers to answer, fail or throw.
 */
#include "Platform/Dependencies/Unimplemented.h"

#include "Platform/Log/Logger.h"

namespace lyrewave {

void reportUnimplemented(std::string_view name) {
    platformLogger("Dependencies").fault("Unimplemented: '%{public}s'", name);
}

} // namespace lyrewave
