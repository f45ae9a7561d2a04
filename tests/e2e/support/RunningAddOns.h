#pragma once

#include <vector>

#include <sys/types.h>

namespace lyrewave::test {

/// The process ids of the add-ons that are running in the session now, as the installer finds them.
[[nodiscard]] std::vector<pid_t> runningAddOns();

} // namespace lyrewave::test
