#pragma once

#include "AddOnInstaller/Model/InstallerModel.h"

namespace lyrewave {

/// The top of the installer: owns the one model for the life of the process, lets it check once the
/// window is up, and holds back the end of the program while an install is under way.
class InstallerAppDelegate {
public:
    InstallerAppDelegate();
    InstallerAppDelegate(const InstallerAppDelegate&) = delete;
    InstallerAppDelegate& operator=(const InstallerAppDelegate&) = delete;

    /// Where the installer's bundle carries the add-on, wherever the installer lies.
    [[nodiscard]] static Path embeddedAddOnURL();

    [[nodiscard]] InstallerModel& model() { return model_; }

    void didFinishLaunching() { model_.check(); }

    /// Every way of quitting ends here. The first request ends the event loop once the model's work is
    /// done or given up and says true; later ones are refused, change nothing, and say false.
    bool requestTermination();

private:
    InstallerModel model_;
    bool isTerminating_ = false;
};

} // namespace lyrewave
