#pragma once

#include "InstallerAppDelegate.h"
#include "InstallerWindow.h"

namespace lyrewave {

/// The installer program: its delegate, made first and kept for the life of the process, and its one
/// window, which shows the delegate's model. Make it once the application object and its texts are set.
class InstallerApp {
public:
    explicit InstallerApp(const QIcon& icon);
    InstallerApp(const InstallerApp&) = delete;
    InstallerApp& operator=(const InstallerApp&) = delete;

    [[nodiscard]] InstallerAppDelegate& delegate() { return delegate_; }

    /// Shows the window, lets the model check, and runs the event loop until the program ends.
    int run();

private:
    InstallerAppDelegate delegate_;
    InstallerWindow window_;
};

} // namespace lyrewave
