/*
 * Validates, installs, removes and lists widget packages on disk. The public tasks run their work
 * on one serial executor, and whatever is installed, listed or loaded first passes validateNow,
 * which throws at the first broken rule. Installation copies the bundle to a hidden staging folder
 * and moves it into place by a rename, so the widgets folder does not show a half-copied widget.
 * Failures surface differently: validation, installation and removal throw, a scan files the
 * folder under broken, and the loaders log and return nothing.
 */
#include "LyrewaveKit/Widget/Library/WidgetPackageHandler.h"

#include "LyrewaveKit/Family/SharedDefaults/SharedDefaults.h"
#include "LyrewaveKit/Widget/Library/WidgetBundleSignatureVerifier.h"
#include "LyrewaveKit/Widget/Library/WidgetPackageError.h"
#include "LyrewaveKit/Widget/Package/StableSort.h"
#include "LyrewaveKit/Widget/Package/WidgetAppCompatibility.h"
#include "LyrewaveKit/Widget/Package/WidgetPathSafety.h"
#include "LyrewaveKit/Widget/Package/WidgetTrustStore.h"
#include "LyrewaveKit/Widget/Settings/WidgetSettingsManager.h"
#include "Platform/Async/Spawn.h"
#include "Platform/Base/FileDescriptor.h"
#include "Platform/Base/Text.h"
#include "Platform/Base/UUID.h"
#include "Platform/Dependencies/Dependencies.h"
#include "Platform/FileManager/FileManager.h"
#include "Platform/Files/Files.h"
#include "Platform/Files/Folders.h"
#include "Platform/Log/Logger.h"

#include <cstdio>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

namespace lyrewave {

namespace fs = std::filesystem;

namespace {

constexpr Logger logger("LyrewaveKit", "WidgetPackageHandler");
constexpr std::string_view groupIdentifier = "group.pl.brindlemoss.Lyrewave";

using Kind = WidgetPackageError::Kind;

// Looks at the path itself and does not follow a link, so a dangling link counts as present. A
// path whose status cannot be read counts as absent.
bool isThere(const Path& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

// Rethrowing is the way to reach the text behind an exception pointer, so the pointer must not be
// null.
std::string describe(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& failure) {
        return failure.what();
    } catch (...) {
        return "unknown error";
    }
}

// Gives the manifest's top-level object before any typed decoding, so that version hints and the
// name can be read even from a manifest that does not decode. Valid JSON that is not an object
// gives nothing.
std::optional<Json::Object> rawManifest(ByteView bytes) {
    try {
        Json json = Json::parse(bytes);
        if (auto* object = json.getIf<Json::Object>())
            return std::move(*object);
    } catch (const JsonError&) {
        // Not an error here: the manifest is then judged by its decoding alone.
        return std::nullopt;
    }
    return std::nullopt;
}

// Reads the version hints before decoding, because a manifest made for a later app may fail to
// decode, and the user should then hear that the app is too old, not that the manifest is invalid.
// Without an app version the minimum is not checked.
WidgetManifest readManifest(const Path& file, const std::optional<std::string>& appVersion) {
    Bytes bytes;
    try {
        bytes = Files::read(file);
    } catch (const FileError& failure) {
        throw WidgetPackageError(Kind::invalidManifest, failure.what());
    }
    const std::optional<Json::Object> raw = rawManifest(bytes);
    if (appVersion && raw)
        if (const auto minimum = WidgetAppCompatibility::minimumAppVersion(*raw)) {
            const auto needed = WidgetAppCompatibility::parseVersion(*minimum);
            // A minimum that cannot be parsed is refused as well, but no version can be named in
            // the error.
            if (!needed)
                throw WidgetPackageError::requiresNewerApp(std::nullopt);
            // Only a lower running version is refused: with a minimum of 1.5.0, 1.4.0 throws and
            // 1.5.0 passes.
            if (const auto running = WidgetVersion::parse(*appVersion); running && *running < *needed)
                throw WidgetPackageError::requiresNewerApp(needed->description());
        }
    try {
        return WidgetManifest::decode(bytes);
    } catch (const JsonError& failure) {
        // The raw object is consulted a second time: a decoding failure in a manifest that uses
        // newer features is reported as a need for a newer app, any other as an invalid manifest.
        if (raw && WidgetAppCompatibility::usesNewerManifestFeatures(*raw))
            throw WidgetPackageError::requiresNewerApp(std::nullopt);
        throw WidgetPackageError(Kind::invalidManifest, failure.what());
    }
}

std::string sizeText(const WidgetSize& size) {
    return std::to_string(size.width) + "\u00D7" + std::to_string(size.height);
}

// Checks each declared size by itself, then the sizes against one another, then the settings.
// Undeclared values are skipped, and the first violation throws.
void validateSizesAndSettings(const WidgetManifest& manifest) {
    const std::pair<std::string_view, std::optional<WidgetSize>> sizes[] = {
        {"defaultSize", manifest.defaultSize}, {"minSize", manifest.minSize}, {"maxSize", manifest.maxSize}};
    for (const auto& [key, size] : sizes)
        if (size && !size->isWithinLimits())
            throw WidgetPackageError(Kind::invalidSize, std::string(key) + ' ' + sizeText(*size) +
                                                            " is outside 1\u2026" +
                                                            std::to_string(WidgetSize::maximumDimension));
    // Indices into sizes, smaller one first: minimum against maximum, minimum against default,
    // default against maximum. Reordering the array above would break these pairs.
    const std::pair<std::size_t, std::size_t> pairs[] = {{1, 2}, {1, 0}, {0, 2}};
    for (const auto& [first, second] : pairs) {
        const auto& [smallKey, small] = sizes[first];
        const auto& [largeKey, large] = sizes[second];
        // One dimension is enough to fail: a minimum of 200 by 100 and a default of 150 by 300
        // throws, since 150 is below 200. Equal sizes pass.
        if (small && large && (large->width < small->width || large->height < small->height))
            throw WidgetPackageError(Kind::invalidSize, std::string(smallKey) + ' ' + sizeText(*small) +
                                                            " exceeds " + std::string(largeKey) + ' ' +
                                                            sizeText(*large));
    }
    if (!manifest.settings)
        return;
    for (const WidgetSettingDefinition& definition : manifest.settings->schema) {
        const std::string quoted = '"' + definition.settingId + '"';
        switch (definition.type) {
        case WidgetSettingType::radio:
        case WidgetSettingType::select:
            if (!definition.options || definition.options->empty())
                throw WidgetPackageError(Kind::invalidSettingDefinition,
                                         std::string(rawValue(definition.type)) + ' ' + quoted +
                                             " has no options");
            break;
        case WidgetSettingType::slider:
            // Equal bounds are refused too, as they leave no range. The negated comparison would
            // also catch a NaN, which compares false with everything. A slider that lacks either
            // bound skips this test.
            if (definition.min && definition.max && !(*definition.max > *definition.min))
                throw WidgetPackageError(Kind::invalidSettingDefinition,
                                         "slider " + quoted + " has min " +
                                             Text::shortestDecimalText(*definition.min) + " \u2265 max " +
                                             Text::shortestDecimalText(*definition.max));
            if (definition.step && !(*definition.step > 0))
                throw WidgetPackageError(Kind::invalidSettingDefinition,
                                         "slider " + quoted + " has step " +
                                             Text::shortestDecimalText(*definition.step) + " \u2264 0");
            break;
        default:
            break;
        }
    }
}

// Uses the folder's creation time. An update puts a newly created folder in place of the old one,
// so the date then becomes that of the update.
std::optional<Date> dateAdded(const Path& folder) {
    struct statx status{};
    // The call can succeed on a file system that keeps no creation time, so the returned mask must
    // be tested as well.
    if (::statx(AT_FDCWD, folder.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BTIME, &status) != 0 ||
        !(status.stx_mask & STATX_BTIME))
        return std::nullopt;
    // Joins seconds and nanoseconds: 1700000000 s and 500000000 ns give 1700000000.5.
    return Date::since1970(static_cast<double>(status.stx_btime.tv_sec) +
                           static_cast<double>(status.stx_btime.tv_nsec) / 1e9);
}

constexpr std::string_view stagingPrefix = ".WidgetsStaging-";

/// Opens the folder, without following a link, and takes its lock; an empty value when another holds it.
FileDescriptor lockedFolder(const Path& folder) {
    FileDescriptor descriptor(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    // The lock belongs to the open descriptor, so it lasts as long as the returned value lives,
    // and the kernel drops it when the process dies. LOCK_NB makes a held lock fail at once
    // instead of waiting.
    if (descriptor && ::flock(descriptor.get(), LOCK_EX | LOCK_NB) != 0)
        return {};
    return descriptor;
}

/// Removes what installations that were killed midway left behind: a running one holds its folder's lock.
void removeAbandonedStaging(const Path& container) {
    std::error_code error;
    for (auto items = fs::directory_iterator(container, error); !error && items != fs::directory_iterator();
         items.increment(error)) {
        const Path item = items->path();
        if (!item.filename().string().starts_with(stagingPrefix))
            continue;
        // Getting the lock shows that no installation holds it; it is kept during the removal.
        // Removal errors are ignored, so a leftover cannot stop the new installation.
        if (const FileDescriptor lock = lockedFolder(item)) {
            std::error_code ignored;
            fs::remove_all(item, ignored);
        }
    }
}

/// The folder itself, without a trailing "/" or "." steps.
Path standardised(const Path& path) {
    Path normal = path.lexically_normal();
    // Normalising "/a/Widgets/" keeps the final slash, which leaves an empty file name and
    // "/a/Widgets" as parent; taking that parent gives the folder itself. The root is left as it
    // is.
    if (!normal.has_filename() && normal.has_parent_path() && normal != normal.root_path())
        normal = normal.parent_path();
    return normal;
}

} // namespace

WidgetPackageHandler::WidgetPackageHandler() : executor_(makeSerialExecutor("WidgetPackageHandler")) {}

WidgetPackageHandler& WidgetPackageHandler::shared() {
    // Never destroyed, so that work still running at process exit does not meet a dead handler.
    static auto* const handler = new WidgetPackageHandler();
    return *handler;
}

// Worked out anew on each call: the group container when there is one, else a folder under the
// user's data directory.
Path WidgetPackageHandler::widgetsDirectory() const {
    if (const auto container = Folders::groupContainer(groupIdentifier))
        return *container / "Widgets";
    return Folders::data() / "Lyrewave" / "Widgets";
}

// Runs on the caller's thread, which for the public tasks is the executor's. The order matters:
// the identifier and paths are checked as text before they are used on disk, and the signature is
// judged only after the manifest has decoded.
WidgetManifest WidgetPackageHandler::validateNow(const Path& bundle,
                                                 std::optional<std::string> appVersion) const {
    std::error_code error;
    if (!fs::is_directory(fs::status(bundle, error)))
        throw WidgetPackageError(Kind::notABundle);
    if (!isThere(bundle / "manifest.json"))
        throw WidgetPackageError(Kind::missingManifest);
    if (appVersion && !WidgetVersion::parse(*appVersion)) {
        logger.error("App version %{public}s is not major.minor.patch; widget minimums are not enforced",
                     *appVersion);
        // Dropping the version switches off the minimum check in readManifest, so a badly formed
        // app version does not make widgets unusable.
        appVersion.reset();
    }
    const WidgetManifest manifest = readManifest(bundle / "manifest.json", appVersion);
    if (manifest.manifestVersion < 1)
        throw WidgetPackageError::unsupportedManifestVersion(manifest.manifestVersion);
    if (!WidgetPathSafety::isSafePathComponent(manifest.id))
        throw WidgetPackageError(Kind::invalidIdentifier, manifest.id);
    if (!WidgetPathSafety::isSafeRelativePath(manifest.entry))
        throw WidgetPackageError(Kind::invalidEntryPath, manifest.entry);
    const Path entry = bundle / manifest.entry;
    // A dangling link gets past this test, because isThere does not follow it; the next step then
    // rejects it as an invalid path and not as a missing entry.
    if (!WidgetPathSafety::isInside(entry, bundle) || !isThere(entry))
        throw WidgetPackageError(Kind::missingEntry, manifest.entry);
    if (fs::is_symlink(fs::symlink_status(entry, error)))
        throw WidgetPackageError(Kind::invalidEntryPath, entry.filename().string());
    // A link in a middle component leads out as well as one at the end: the entry, as the page loader will
    // find it, must lie inside the bundle as it really is.
    std::error_code rootError;
    const Path resolvedEntry = fs::canonical(entry, error);
    const Path resolvedBundle = fs::canonical(bundle, rootError);
    if (error || rootError || !WidgetPathSafety::isInside(resolvedEntry, resolvedBundle))
        throw WidgetPackageError(Kind::invalidEntryPath, manifest.entry);
    // Images are checked only as text here and may be absent; WidgetPackage tests existence and
    // links when an image is asked for.
    for (const std::optional<std::string>& image : {manifest.preview, manifest.icon})
        if (image && (!WidgetPathSafety::isSafeRelativePath(*image) ||
                      !WidgetPathSafety::isInside(bundle / *image, bundle)))
            throw WidgetPackageError(Kind::invalidEntryPath, image);

    // Any item of this name counts, even a dangling link, so its presence leads to verification
    // and not to the unsigned branch.
    const bool hasSignature = isThere(bundle / "bundle.sig");
    if (manifest.authorPublicKey && !hasSignature)
        throw WidgetPackageError(Kind::declaresKeyWithoutSignature);
    if (hasSignature) {
        try {
            WidgetBundleSignatureVerifier::verify(bundle, manifest);
        } catch (const std::exception& failure) {
            // Whatever the verifier throws is turned into one kind, with the cause kept as its
            // text.
            throw WidgetPackageError(Kind::untrustedSignature, failure.what());
        }
    } else if (dependency<WidgetTrustStoreKey>().wasSigned(manifest.id)) {
        // Once the trust store has recorded an identifier as signed, an unsigned bundle with it is
        // refused, in scans and loads as much as in installations.
        throw WidgetPackageError(Kind::downgradeBlocked, manifest.id);
    }
    validateSizesAndSettings(manifest);
    logger.debug("Validated package: %{public}s v%{public}s", manifest.id, manifest.version);
    return manifest;
}

Task<WidgetManifest> WidgetPackageHandler::validate(Path bundle, std::optional<std::string> appVersion) {
    // The arguments are moved into the closure, as the caller's own may be gone when the executor
    // gets to it.
    return runOn(executor_, [this, bundle = std::move(bundle), appVersion = std::move(appVersion)] {
        return validateNow(bundle, appVersion);
    });
}

// The destination's parent must be the widgets folder, since staging goes beside that. An error
// leaves through the cleanup at the end and is thrown again afterwards.
void WidgetPackageHandler::copyAndSwap(const Path& source, const Path& destination) const {
    const Path parent = destination.parent_path();
    Files::createDirectories(parent);
    // Beside the widgets folder, so on its file system, and hidden, so that no scan lists it. Its lock
    // tells a later installation that it is still in use.
    removeAbandonedStaging(parent.parent_path());
    Path staging;
    for (;;) {
        staging = parent.parent_path() / (std::string(stagingPrefix) + UUID::random().text());
        // Only an existing name leads to another try with a new UUID; any other error ends the
        // installation.
        if (::mkdir(staging.c_str(), 0700) == 0)
            break;
        if (errno != EEXIST)
            throw FileError("create", staging);
    }
    // Declared outside the try block so that the lock is held until the staging folder has been
    // removed.
    const FileDescriptor lock = lockedFolder(staging);
    std::exception_ptr failure;
    try {
        const Path staged = staging / destination.filename();
        FileManager::copyItem(source, staged);
        // A first installation succeeds here. RENAME_NOREPLACE fails when the destination exists,
        // which selects the exchange below.
        if (::renameat2(AT_FDCWD, staged.c_str(), AT_FDCWD, destination.c_str(), RENAME_NOREPLACE) != 0) {
            if (errno != EEXIST && errno != ENOTEMPTY)
                throw FileError("move", staged);
            // The installed version and the new one change places in one step; the old one then goes with
            // the staging folder.
            if (::renameat2(AT_FDCWD, staged.c_str(), AT_FDCWD, destination.c_str(), RENAME_EXCHANGE) != 0)
                throw FileError("replace", destination);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    std::error_code ignored;
    // After an exchange this deletes the old version, after a failure the partial copy, and after
    // a first installation an empty folder.
    fs::remove_all(staging, ignored);
    if (failure)
        std::rethrow_exception(failure);
}

Task<WidgetPackage> WidgetPackageHandler::install(Path from) {
    return runOn(executor_, [this, from = std::move(from)] {
        const WidgetManifest manifest = validateNow(from, WidgetAppCompatibility::appVersion());
        const Path directory = widgetsDirectory();
        // The folder is named after the manifest's identifier, whatever the source folder is
        // called; this is what lets loadWidget and uninstall find it by identifier.
        const Path destination = directory / manifest.id;
        if (!WidgetPathSafety::isInside(destination, directory))
            throw WidgetPackageError(Kind::invalidIdentifier, manifest.id);
        copyAndSwap(from, destination);
        logger.info("Installed widget: %{public}s v%{public}s", manifest.id, manifest.version);
        return WidgetPackage{manifest, destination, dateAdded(destination)};
    });
}

Task<> WidgetPackageHandler::removeBroken(Path folder) {
    return runOn(executor_, [this, folder = std::move(folder)]() -> Task<> {
        // Both sides of the comparison below are standardised, since a trailing slash alone would
        // make equal folders differ.
        const Path item = standardised(folder);
        const std::string name = item.filename().string();
        // Only a folder directly inside: the widgets folder itself or a path deeper down would take more
        // than one widget with it.
        if (item.parent_path() != standardised(widgetsDirectory()) || name.empty() || name == "." ||
            name == "..")
            throw WidgetPackageError(Kind::invalidIdentifier, name);
        if (!isThere(item))
            throw WidgetPackageError(Kind::notInstalled, name);
        // Files go first: if this throws, the settings and the active state stay as they were. A
        // link is removed itself, not its target.
        fs::remove_all(item);
        // The folder name serves as the identifier, because a broken manifest may not yield one.
        co_await WidgetSettingsManager::shared().deleteSettings(name);
        SharedDefaults::shared().deactivateWidget(name);
        logger.info("Removed broken widget: %{public}s", name);
    });
}

Task<> WidgetPackageHandler::uninstall(std::string id) {
    return runOn(executor_, [this, id = std::move(id)]() -> Task<> {
        if (!WidgetPathSafety::isSafePathComponent(id))
            throw WidgetPackageError(Kind::invalidIdentifier, id);
        const Path directory = widgetsDirectory();
        const Path folder = directory / id;
        if (!WidgetPathSafety::isInside(folder, directory))
            throw WidgetPackageError(Kind::invalidIdentifier, id);
        if (!isThere(folder))
            throw WidgetPackageError(Kind::notInstalled, id);
        // Throws on failure before the settings are touched. Unlike removeBroken, this does not
        // change the list of active widgets, which is left to the caller.
        fs::remove_all(folder);
        co_await WidgetSettingsManager::shared().deleteSettings(id);
        logger.info("Uninstalled widget: %{public}s", id);
    });
}

WidgetScanResult WidgetPackageHandler::scanNow(const Path& directory,
                                               const std::optional<std::string>& appVersion) const {
    WidgetScanResult result;
    // A missing folder returns with directoryWasRead still false, so callers do not take it for an
    // empty library.
    if (!isThere(directory))
        return result;
    std::error_code error;
    std::vector<Path> entries;
    for (auto items = fs::directory_iterator(directory, error); !error && items != fs::directory_iterator();
         items.increment(error))
        entries.push_back(items->path());
    // The paths are gathered before any is judged, so a listing that fails midway returns nothing
    // at all instead of a part that would make the other widgets look uninstalled.
    if (error) {
        logger.error("Failed to list widgets: %s", error.message());
        return result;
    }
    for (const Path& entry : entries) {
        // Hidden entries are neither widgets nor broken.
        if (entry.filename().string().starts_with('.'))
            continue;
        std::error_code statusError;
        // The status is that of the entry itself, so links to folders are passed over, like plain
        // files.
        if (!fs::is_directory(fs::symlink_status(entry, statusError)))
            continue;
        try {
            WidgetManifest manifest = validateNow(entry, appVersion);
            // Validation throws before anything is added, so a folder lands in exactly one of the
            // two lists.
            result.widgets.push_back({std::move(manifest), entry, dateAdded(entry)});
        } catch (...) {
            const std::exception_ptr failure = std::current_exception();
            const std::string reason = describe(failure);
            logger.error("Skipping invalid widget at %s: %s", entry.string(), reason);
            std::optional<std::string> name;
            // Reads the manifest again without decoding it, so a broken widget can still be shown
            // by name; otherwise displayName falls back to the folder name.
            if (const auto bytes = Files::tryRead(entry / "manifest.json"))
                if (const auto raw = rawManifest(*bytes))
                    name = WidgetAppCompatibility::name(*raw);
            result.broken.push_back({entry, std::move(name), WidgetLoadFailure::of(failure), reason});
        }
    }
    stableSort(result.widgets, [](const WidgetPackage& a, const WidgetPackage& b) {
        return a.manifest.name < b.manifest.name;
    });
    stableSort(result.broken, [](const BrokenWidget& a, const BrokenWidget& b) {
        return a.displayName() < b.displayName();
    });
    result.directoryWasRead = true;
    return result;
}

Task<WidgetScanResult> WidgetPackageHandler::scan(Path directory, std::optional<std::string> appVersion) {
    return runOn(executor_, [this, directory = std::move(directory), appVersion = std::move(appVersion)] {
        return scanNow(directory, appVersion);
    });
}

Task<std::vector<WidgetPackage>> WidgetPackageHandler::scanInstalledWidgets() {
    return runOn(executor_, [this] {
        // Broken folders and the directoryWasRead flag are dropped, so an empty list here can also
        // mean that the folder was not read.
        return scanNow(widgetsDirectory(), WidgetAppCompatibility::appVersion()).widgets;
    });
}

Task<std::optional<WidgetPackage>> WidgetPackageHandler::loadWidget(std::string id) {
    return runOn(executor_, [this, id = std::move(id)]() -> std::optional<WidgetPackage> {
        // The identifier comes from outside: only a folder name directly inside the widgets folder.
        const Path directory = widgetsDirectory();
        if (!WidgetPathSafety::isSafePathComponent(id) ||
            !WidgetPathSafety::isInside(directory / id, directory))
            return std::nullopt;
        const Path folder = directory / id;
        // An identifier that is unsafe or not installed gives nothing without a log entry; only a
        // folder that fails validation is logged.
        if (!isThere(folder))
            return std::nullopt;
        try {
            WidgetManifest manifest = validateNow(folder, WidgetAppCompatibility::appVersion());
            return WidgetPackage{std::move(manifest), folder, dateAdded(folder)};
        } catch (...) {
            logger.error("Failed to load widget %{public}s: %s", id, describe(std::current_exception()));
            return std::nullopt;
        }
    });
}

// Takes the folder as given, inside the widgets folder or not. A missing folder fails validation
// and is therefore logged, unlike in loadWidget.
Task<std::optional<WidgetPackage>> WidgetPackageHandler::loadWidgetAt(Path folder) {
    return runOn(executor_, [this, folder = std::move(folder)]() -> std::optional<WidgetPackage> {
        try {
            WidgetManifest manifest = validateNow(folder, WidgetAppCompatibility::appVersion());
            return WidgetPackage{std::move(manifest), folder, dateAdded(folder)};
        } catch (...) {
            logger.error("Failed to load widget at %s: %s", folder.string(),
                         describe(std::current_exception()));
            return std::nullopt;
        }
    });
}

} // namespace lyrewave
