/*
 * Collects the process ids of the programs listed under the add-on's bundle identifier, skipping
 * those already terminated; with none left, the result is empty.
 */
#include "tests/e2e/support/RunningAddOns.h"

#include "AddOnShared/AddOnInstallLocation.h"
#include "Platform/Desktop/Bus/RunningPrograms.h"

namespace lyrewave::test {

std::vector<pid_t> runningAddOns() {
    std::vector<pid_t> pids;
    for (const RunningProgram& program : RunningPrograms::list(AddOnInstallLocation::bundleIdentifier))
        if (!RunningPrograms::hasTerminated(program))
            pids.push_back(program.pid);
    return pids;
}

} // namespace lyrewave::test
