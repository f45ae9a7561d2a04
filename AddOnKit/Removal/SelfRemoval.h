#pragma once

#include "AddOnKit/LoginItem/LoginItemClient.h"
#include "AddOnKit/Removal/FileManagerClient.h"
#include "Platform/Defaults/Defaults.h"
#include "Platform/Log/Logger.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace lyrewave {

/// Removes the add-on: its login item, its support folder, its own bundle, the folders that its programs
/// made on the way to these that are empty again, and its preferences, then ends the program. Runs on the
/// main thread, before anything else has started or after everything stopped.
///
/// The bundle is the running program itself, so before it deletes anything the removal leaves
/// "removalPending" and the bundle's identity under "removalBundleIdentity" on disk: the next launch of
/// the same bundle finishes a removal that was cut short. A folder or bundle that fails its name check is
/// never deleted.
class SelfRemoval {
public:
    /// `bundleURL` has its symbolic links resolved here.
    SelfRemoval(Defaults defaults, LoginItemClient loginItem, FileManagerClient fileManager,
                const Path& bundleURL, Path supportDirectory, std::string preferencesDomain,
                std::function<void()> terminate);

    [[nodiscard]] bool isPending() const;

    /// Runs every step whatever the others gave, logs each failure, and ends with `terminate`. The
    /// preferences go only once the bundle is gone.
    void run();

    /// "CFBundleIdentifier" of the bundle's Info.plist, in any property-list form; nothing when it cannot
    /// be read.
    [[nodiscard]] static std::optional<std::string> bundleIdentifier(const Path& bundle);

private:
    bool unregisterLoginItem();
    bool deleteSupportFolder();
    bool deleteBundle();
    bool deleteItem(const Path& item, std::string_view label);
    /// The folders that the add-on's programs made, deepest first, each only when it is empty.
    void deleteCreatedFolders(const std::vector<Path>& folders);

    Defaults defaults_;
    LoginItemClient loginItem_;
    FileManagerClient fileManager_;
    Path bundleURL_;
    Path supportDirectory_;
    std::string preferencesDomain_;
    std::function<void()> terminate_;
    Logger log_;
};

} // namespace lyrewave
