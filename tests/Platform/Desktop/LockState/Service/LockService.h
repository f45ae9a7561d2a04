#pragma once

#include "tests/support/ChildProcess.h"

#include <string>

namespace lyrewave::test {

/// A stand-in for a service that knows the lock state, in a process of its own, so that it can start
/// late, die and come back: logind on the system bus ("login"), or a screen-saver service on the session
/// bus ("freedesktop", "cinnamon", "mate", "xfce"). Tests with Qt have private buses of both kinds.
class LockService {
public:
    explicit LockService(const std::string& kind, bool isLocked = false);

    /// "lock", "unlock", "sleep" or "wake"; returns once the service has sent the signal.
    void say(const std::string& line);
    void kill();

private:
    ChildProcess process_;
};

} // namespace lyrewave::test
