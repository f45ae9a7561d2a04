#pragma once

#include "Lyrewave_Lock_Screen/Coordinator/AddOnCoordinator.h"

namespace lyrewave {

/// The application's delegate: it owns the add-on's one coordinator for the life of the process and
/// answers the application's launch and termination. Main thread only.
class AddOnApp {
public:
    AddOnApp() = default;
    AddOnApp(const AddOnApp&) = delete;
    AddOnApp& operator=(const AddOnApp&) = delete;

    /// From here on SIGTERM no longer ends the process by itself: its handler logs it and then ends the
    /// process by the signal's own action, without any teardown. Call it before any thread exists.
    static void installSIGTERMHandler();

    /// The launch decision, and on its run road the coordinator's launch.
    void applicationDidFinishLaunching();
    /// Closes the windows; nothing else.
    void applicationWillTerminate();

private:
    AddOnCoordinator coordinator_;
};

} // namespace lyrewave
