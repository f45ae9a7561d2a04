/*
 * Carries out the removal in a fixed order: mark it as pending on disk, unregister the login item,
 * delete the support folder, then the bundle. What happens next depends on the bundle alone. If it
 * is still there, the preferences stay, and with them the pending mark; if it is gone, the empty
 * created folders and the preferences domain go too. The steps report success as a bool and log
 * their own failures, and both paths end in `terminate_`.
 */
#include "AddOnKit/Removal/SelfRemoval.h"

#include "AddOnKit/Log/AddOnLog.h"
#include "AddOnKit/Removal/AddOnFiles.h"
#include "AddOnShared/AddOnCreatedFolders.h"
#include "Platform/Coding/PropertyList.h"
#include "Platform/Files/Files.h"

#include <unistd.h>

namespace lyrewave {

// The link is resolved once, here, so that identity, name check and deletion all concern the real
// bundle. `removeItem` does not follow links, so given a link it would delete just that and leave
// the bundle.
SelfRemoval::SelfRemoval(Defaults defaults, LoginItemClient loginItem, FileManagerClient fileManager,
                         const Path& bundleURL, Path supportDirectory, std::string preferencesDomain,
                         std::function<void()> terminate)
    : defaults_(std::move(defaults)),
      loginItem_(std::move(loginItem)),
      fileManager_(std::move(fileManager)),
      bundleURL_(AddOnFiles::resolvingLinks(bundleURL)),
      supportDirectory_(std::move(supportDirectory)),
      preferencesDomain_(std::move(preferencesDomain)),
      terminate_(std::move(terminate)),
      log_(AddOnLog::logger("removal")) {}

bool SelfRemoval::isPending() const {
    return defaults_.boolean(AddOnFiles::removalPendingKey) == true;
}

void SelfRemoval::run() {
    log_.notice("removal: starting");
    // One write, on disk before anything is deleted.
    const auto identity = fileManager_.identity(bundleURL_);
    // Without a readable identity the old key is erased, or the pending flag would stand beside
    // the identity left by an earlier attempt.
    defaults_.change([&](Defaults::Dictionary& values) {
        if (identity)
            values.insert_or_assign(std::string(AddOnFiles::removalBundleIdentityKey), *identity);
        else
            values.erase(std::string(AddOnFiles::removalBundleIdentityKey));
        values.insert_or_assign(std::string(AddOnFiles::removalPendingKey), true);
    });
    defaults_.synchronize();

    // Read before anything goes, as the preferences hold them.
    const std::vector<Path> createdFolders = AddOnCreatedFolders::noted(defaults_);
    // Each result gets its own variable because joining the calls with && would skip the later
    // steps after a failure.
    const bool unregistered = unregisterLoginItem();
    const bool supportDeleted = deleteSupportFolder();
    const bool bundleDeleted = deleteBundle();

    if (!bundleDeleted) {
        log_.error(
            "removal: the bundle is still there; keeping removalPending so the next launch finishes it; "
            "quitting");
    } else {
        if (!unregistered || !supportDeleted)
            log_.error(
                "removal: an earlier step failed, but the bundle is gone; clearing preferences anyway");
        // Comes after the support folder and the bundle are deleted, since the folders above them
        // can only be empty by then.
        deleteCreatedFolders(createdFolders);
        if (auto domain = Defaults::domain(preferencesDomain_)) {
            domain->removeDomain();
            domain->synchronize();
        }
        log_.notice("removal: finished; quitting");
    }
    // Calling an empty std::function would throw, so a removal without a terminate callback just
    // returns.
    if (terminate_)
        terminate_();
}

// Checks the type at each level: a root that is no dictionary, a missing key and a value that is
// no string all give nothing, just as an unreadable or malformed file does.
std::optional<std::string> SelfRemoval::bundleIdentifier(const Path& bundle) {
    const auto content = Files::tryRead(bundle / "Contents/Info.plist");
    if (!content)
        return std::nullopt;
    PropertyList info;
    try {
        info = PropertyList::parse(*content);
    } catch (const PropertyListError&) {
        return std::nullopt;
    }
    const auto* members = info.getIf<PropertyList::Dictionary>();
    if (!members)
        return std::nullopt;
    const auto found = members->find("CFBundleIdentifier");
    if (found == members->end())
        return std::nullopt;
    if (const auto* identifier = found->second.getIf<std::string>())
        return *identifier;
    return std::nullopt;
}

// An item that is not registered counts as success without a call to `unregister`. The status
// query is inside the try as well, so its failure is logged and returned as false instead of
// ending the removal.
bool SelfRemoval::unregisterLoginItem() {
    try {
        const LoginItemStatus status = loginItem_.status();
        if (status == LoginItemStatus::notRegistered || status == LoginItemStatus::notFound) {
            log_.info("removal: login item not registered");
            return true;
        }
        loginItem_.unregister();
    } catch (const std::exception& error) {
        log_.error("removal: unregister() failed: %{public}s", error);
        return false;
    }
    log_.info("removal: login item unregistered");
    return true;
}

bool SelfRemoval::deleteSupportFolder() {
    // Compares only the last path component: a path ending in "Library/Application Support" is
    // refused, which keeps a wrongly composed path from taking a shared folder.
    if (supportDirectory_.filename() != AddOnFiles::bundleIdentifier) {
        log_.fault("removal: refusing to delete %{public}s: not the add-on's support folder",
                   supportDirectory_.string());
        return false;
    }
    return deleteItem(supportDirectory_, "support folder");
}

bool SelfRemoval::deleteBundle() {
    // A bundle installed at `appURL` lies inside the support folder and has usually gone with it
    // by now. That has to count as success, and be tested before the Info.plist is looked for, so
    // that `run` goes on to clear the preferences.
    if (!fileManager_.fileExists(bundleURL_)) {
        log_.info("removal: the bundle was already gone");
        return true;
    }
    // An identifier that cannot be read is an empty optional, which equals no string, so such a
    // bundle is refused.
    if (bundleURL_.extension() == ".app" && bundleIdentifier(bundleURL_) == AddOnFiles::bundleIdentifier) {
        // The result is dropped because the answer comes from looking at the path again
        // afterwards.
        deleteItem(bundleURL_, "bundle");
        return !fileManager_.fileExists(bundleURL_);
    }
    log_.fault("removal: refusing to delete %{public}s: not the add-on's bundle", bundleURL_.string());
    return false;
}

void SelfRemoval::deleteCreatedFolders(const std::vector<Path>& folders) {
    for (const Path& folder : folders) {
        // Only an empty folder goes: one that holds anything now is another's as well.
        if (::rmdir(folder.c_str()) == 0) {
            log_.info("removal: deleted the empty folder %{public}s", folder.string());
            continue;
        }
        // Built straight after the failed rmdir, before another call can change errno. A folder
        // with content may be reported under either of the two codes tested below, and a missing
        // one is passed over without a log line.
        const FileError error("delete", folder);
        if (error.code() == std::errc::directory_not_empty || error.code() == std::errc::file_exists)
            log_.info("removal: kept the folder %{public}s, which holds more", folder.string());
        else if (error.code() != std::errc::no_such_file_or_directory)
            log_.error("removal: deleting the folder %{public}s failed: %{public}s", folder.string(), error);
    }
}

bool SelfRemoval::deleteItem(const Path& item, std::string_view label) {
    try {
        fileManager_.removeItem(item);
    } catch (const std::system_error& error) {
        // An item that is already gone is the wanted outcome, so a repeated removal passes here.
        // This handler must stay ahead of the general one, which would catch a system_error too.
        if (error.code() == std::errc::no_such_file_or_directory) {
            log_.info("removal: the %{public}s was already gone", label);
            return true;
        }
        log_.error("removal: deleting the %{public}s failed: %{public}s", label, error);
        return false;
    } catch (const std::exception& error) {
        log_.error("removal: deleting the %{public}s failed: %{public}s", label, error);
        return false;
    }
    log_.info("removal: deleted the %{public}s", label);
    return true;
}

} // namespace lyrewave
