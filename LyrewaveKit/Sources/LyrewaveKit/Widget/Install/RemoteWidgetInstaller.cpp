/*
 * Takes a widget package from its download to an installed bundle. `start` downloads, verifies if
 * there is an expectation, extracts and validates; the run then waits in review for `confirm`, or
 * goes straight on to `install` when an update needs no new consent. The public class only
 * forwards to a shared `Core`, while each attempt keeps its own data in a `Run`. The observable
 * fields mirror the run that `current` points to, so a run dropped by `reset` can finish without
 * touching them. `Core` guards `current` with no lock, so calls and resumed steps must not overlap
 * on different threads.
 */
#include "LyrewaveKit/Widget/Install/RemoteWidgetInstaller.h"

#include "LyrewaveKit/Widget/Install/WidgetInstallError.h"
#include "LyrewaveKit/Widget/Install/WidgetInstallWorkspace.h"
#include "LyrewaveKit/Widget/Install/WidgetUpdateTrust.h"
#include "LyrewaveKit/Widget/Package/WidgetVersion.h"
#include "Platform/Dependencies/Dependencies.h"
#include "Platform/Files/Files.h"
#include "Platform/Log/Logger.h"

#include <algorithm>

namespace lyrewave {

namespace {

using Kind = WidgetInstallError::Kind;

constexpr Logger logger("Lyrewave", "WidgetInstall");

/// A run let go of by `reset`, found at its next step.
struct Abandoned {};

// Rethrows the stored exception to get at its type. The text goes to the log only; the state gets
// its error from `installError`.
std::string describeError(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& caught) {
        return caught.what();
    } catch (...) {
        return "unknown error";
    }
}

// Keeps an install error as it is and turns anything else, such as a file system exception, into
// `installFailed`, so the failed state has a single error type.
WidgetInstallError installError(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const WidgetInstallError& caught) {
        return caught;
    } catch (...) {
        return WidgetInstallError(Kind::installFailed);
    }
}

bool isPresent(const std::optional<std::string>& key) {
    return key && !key->empty();
}

/// One run: what it downloaded, extracted and decided, whether the installer still follows it.
struct Run {
    // Goes from preparing through review to installing and ended; an auto-confirmed run skips
    // review, and a failed one goes straight to ended. `reset` uses it to tell whether the
    // workspace may be deleted at once.
    enum class Phase { preparing, review, installing, ended };

    Phase phase = Phase::preparing;
    // Set by `reset` and read after each wait in `prepare`.
    bool isAbandoned = false;
    std::optional<Path> workspace;
    std::optional<Path> bundle;
    std::optional<WidgetInstallPreview> preview;
    // The key to pin once the install has succeeded: the expectation's if there is one, otherwise
    // the manifest's. Never an empty string after `prepare`.
    std::optional<std::string> authorKey;
    // The key named in the manifest itself, whatever the expectation says. Its presence makes
    // `install` mark the widget as signed.
    std::optional<std::string> signedBundleKey;

    /// Deletes the workspace, once.
    void removeWorkspace() {
        // `end` removes the workspace and then calls `cleanUp`, which asks again; the exchange
        // leaves nothing for the second call.
        if (const auto folder = std::exchange(workspace, std::nullopt))
            WidgetInstallWorkspace::remove(*folder);
    }
};

} // namespace

// Lives behind a shared pointer, because a task may still be running when the installer object is
// gone.
struct RemoteWidgetInstaller::Core {
    Core(WidgetDownloadClient downloadClient, WidgetArchiveExtractor extractor,
         WidgetInstallGateway installGateway, WidgetTrustStore trustStore)
        : download(std::move(downloadClient)),
          extract(std::move(extractor)),
          gateway(std::move(installGateway)),
          trust(std::move(trustStore)) {}

    WidgetDownloadClient download;
    WidgetArchiveExtractor extract;
    WidgetInstallGateway gateway;
    WidgetTrustStore trust;

    Observable<RemoteWidgetInstallState> state{RemoteWidgetInstallState::idle()};
    Observable<std::optional<Path>> workspace;
    Observable<std::optional<Path>> pendingLyrpak;
    Observable<std::optional<WidgetInstallPreview>> pendingPreview;
    Observable<std::optional<std::string>> pendingAuthorKey;
    Observable<std::optional<std::string>> pendingSignedBundleKey;

    /// The run the fields show, if any.
    std::shared_ptr<Run> current;

    // Compares identity, not content: after a reset and a new start, the old run no longer
    // matches.
    [[nodiscard]] bool follows(const std::shared_ptr<Run>& run) const { return current == run; }

    /// Throws `Abandoned` when `reset` let go of the run while it waited.
    static void requireFollowed(const Run& run) {
        if (run.isAbandoned)
            throw Abandoned();
    }

    // Copies the run's data into the observable fields. An empty `Run` clears them all.
    void show(const Run& run) {
        workspace.set(run.workspace);
        pendingLyrpak.set(run.bundle);
        pendingPreview.set(run.preview);
        pendingAuthorKey.set(run.authorKey);
        pendingSignedBundleKey.set(run.signedBundleKey);
    }

    /// Deletes the current run's workspace and forgets it; `state` stays.
    void cleanUp() {
        if (current) {
            current->removeWorkspace();
            current = nullptr;
        }
        show(Run());
    }

    /// The run's own end: its workspace goes; the fields and `state` only while it is followed.
    void end(const std::shared_ptr<Run>& run, std::optional<RemoteWidgetInstallState> outcome) {
        // These two steps apply to a dropped run as well, since nobody else deletes the workspace
        // of a run that was under way.
        run->phase = Run::Phase::ended;
        run->removeWorkspace();
        if (!follows(run))
            return;
        // The fields are cleared before the outcome is set, so whoever reacts to `installed` or
        // `failed` finds no pending package left over.
        cleanUp();
        if (outcome)
            state.set(std::move(*outcome));
    }

    // Does not stop a download or install that is under way; it only cuts the run off from the
    // fields. As the state is idle afterwards, a new `start` is accepted at once, even while the
    // old run is still finishing.
    void reset() {
        if (current) {
            current->isAbandoned = true;
            // Nothing waits on a run in review, so its workspace goes now; a run under way deletes its
            // own when it next resumes, so that nothing it still writes or copies is taken from under it.
            if (current->phase == Run::Phase::review)
                current->removeWorkspace();
            current = nullptr;
        }
        show(Run());
        state.set(RemoteWidgetInstallState::idle());
    }

    /// Runs `step` over the core, holding it until the step ends, however long the installer lasts.
    template <class Step>
    static Task<> holding(std::shared_ptr<Core> core, Step step) {
        // Both parameters live in the coroutine's frame, so the core and whatever `step` captured
        // last until the awaited task ends.
        co_await step(*core);
    }

    // Each runs inside `holding`.
    Task<> start(WidgetInstallRequest request, std::optional<WidgetDownloadExpectation> expectation,
                 bool allowAutoConfirm);
    Task<> prepare(std::shared_ptr<Run> run, WidgetInstallRequest request,
                   std::optional<WidgetDownloadExpectation> expectation, bool allowAutoConfirm);
    Task<> install(std::shared_ptr<Run> run);
    Task<> confirm();
};

Task<> RemoteWidgetInstaller::Core::start(WidgetInstallRequest request,
                                          std::optional<WidgetDownloadExpectation> expectation,
                                          bool allowAutoConfirm) {
    logger.notice("RemoteWidgetInstaller.start slug=%{public}s download=%{public}s verified=%{bool,public}d",
                  request.slug, request.downloadURL, expectation.has_value());
    // Review counts as in flight, so a package waiting for confirmation blocks a new start until
    // it is confirmed or reset.
    if (state.get().isInFlight()) {
        logger.notice("start ignored \u2014 already in flight (state=%{public}s)", describe(state.get()));
        co_return;
    }
    cleanUp();
    // Set before the first wait, so that a second `start` arriving during the download is turned
    // away.
    state.set(RemoteWidgetInstallState::downloading());
    auto run = std::make_shared<Run>();
    current = run;
    co_await prepare(run, std::move(request), std::move(expectation), allowAutoConfirm);
}

// Does the work up to the decision between review and auto-confirm. After each wait it checks for
// a reset before it uses the result, and the exits for reset and failure both go through `end`,
// which deletes the workspace.
Task<> RemoteWidgetInstaller::Core::prepare(std::shared_ptr<Run> run, WidgetInstallRequest request,
                                            std::optional<WidgetDownloadExpectation> expectation,
                                            bool allowAutoConfirm) {
    std::exception_ptr failure;
    bool autoConfirm = false;
    try {
        // Stored in the run first, so that `end` can delete the folder whichever later step
        // throws.
        run->workspace = WidgetInstallWorkspace::create();
        workspace.set(run->workspace);
        const Path folder = *run->workspace;

        logger.notice("downloading\u2026");
        const Path archive = co_await download.download(request.downloadURL, folder);
        // Without this check a dropped run would go on to extract, and could later write its data
        // over the fields of a newer run.
        requireFollowed(*run);

        if (expectation) {
            logger.notice("verifying sha256 + author signature\u2026");
            const auto bytes = Files::tryRead(archive);
            if (!bytes)
                throw WidgetInstallError(Kind::corruptArchive);
            // Comes before extraction, so that a package that fails the check is never unpacked.
            // No result is looked at here, so a rejection has to arrive as an exception.
            WidgetUpdateTrust::verify(*bytes, *expectation);
            logger.notice("package verified");
        }

        logger.notice("downloaded, extracting\u2026");
        // The target lies inside the workspace and goes away with it; the bundle must therefore be
        // installed before the workspace is removed.
        const Path bundle = co_await extract.extract(archive, folder / "extract");
        requireFollowed(*run);

        logger.notice("extracted, validating\u2026");
        const WidgetManifest manifest = co_await gateway.validate(bundle);
        requireFollowed(*run);

        // Each expected value is optional and compared only when given. A package that was
        // verified but holds another widget or version than announced is refused here.
        if (expectation &&
            ((expectation->expectedManifestID && *expectation->expectedManifestID != manifest.id) ||
             (expectation->expectedManifestVersion &&
              *expectation->expectedManifestVersion != manifest.version)))
            throw WidgetInstallError(Kind::untrustedPackage);

        const auto installed = co_await gateway.installedManifest(manifest.id);
        requireFollowed(*run);

        // Refuses a downgrade when the expectation names a version: with 1.2.0 installed, 1.1.0 is
        // refused and 1.2.0 passes again. A version that cannot be parsed, on either side, is
        // refused too.
        if (expectation && expectation->expectedManifestVersion && installed) {
            const auto next = WidgetVersion::parse(manifest.version);
            const auto previous = WidgetVersion::parse(installed->version);
            if (!next || !previous || *next < *previous)
                throw WidgetInstallError(Kind::untrustedPackage);
        }

        // An expectation's key takes precedence, even over a different one in the manifest. An
        // empty key becomes no key, so it is neither pinned nor taken for a rotation.
        std::optional<std::string> offeredKey =
            expectation ? expectation->authorPublicKeyBase64 : manifest.authorPublicKey.value_or("");
        if (offeredKey->empty())
            offeredKey.reset();
        const auto pinnedKey = trust.pinnedKey(manifest.id);
        // Needs both keys: the first key offered for a widget without a pinned one is no rotation.
        const bool isKeyRotation = offeredKey && pinnedKey && *offeredKey != *pinnedKey;

        const std::vector<WidgetPermission> permissions =
            manifest.permissions.value_or(std::vector<WidgetPermission>());
        std::vector<WidgetPermission> added;
        // Stays empty for a first install, where nothing exists to compare with. If the installed
        // version has one permission and the update lists that one and another, only the other is
        // added.
        if (installed) {
            const auto previousPermissions = installed->permissions.value_or(std::vector<WidgetPermission>());
            std::ranges::copy_if(permissions, std::back_inserter(added), [&](WidgetPermission permission) {
                return std::ranges::find(previousPermissions, permission) == previousPermissions.end();
            });
        }

        WidgetInstallPreview preview{
            .id = manifest.id,
            .name = manifest.name,
            .version = manifest.version,
            .author = manifest.author.value_or(""),
            .sourceHost = request.sourceHost,
            .permissions = permissions,
            .addedPermissions = added,
            .isUpdate = installed.has_value(),
            .previousVersion = installed ? std::optional(installed->version) : std::nullopt,
            .isKeyRotation = isKeyRotation,
        };

        run->bundle = bundle;
        run->preview = preview;
        run->authorKey = offeredKey;
        run->signedBundleKey = isPresent(manifest.authorPublicKey) ? manifest.authorPublicKey : std::nullopt;
        // The fields are filled before the state turns to review, so an observer of the state can
        // read the pending package right away.
        show(*run);

        // A first install, an added permission or a changed key each send the run to review, even
        // when the caller allows auto-confirm.
        autoConfirm =
            allowAutoConfirm && preview.isUpdate && preview.addedPermissions.empty() && !isKeyRotation;
        if (autoConfirm) {
            logger.notice(
                "validated id=%{public}s v=%{public}s \u2192 auto-confirm (no new permissions, no rotation)",
                manifest.id, manifest.version);
        } else {
            logger.notice("validated id=%{public}s name=%{public}s v=%{public}s isUpdate=%{bool,public}d "
                          "rotation=%{bool,public}d \u2192 review",
                          manifest.id, manifest.name, manifest.version, preview.isUpdate, isKeyRotation);
            // Set ahead of the state, so that a reset made in reaction to the review already finds
            // this phase and deletes the workspace itself.
            run->phase = Run::Phase::review;
            state.set(RemoteWidgetInstallState::review(preview));
        }
    } catch (const Abandoned&) {
        logger.notice("run ended after reset");
        // No outcome is passed: `reset` has already set the state to idle, and a newer run may own
        // it by now.
        end(run, std::nullopt);
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        logger.error("FAILED before review: %{public}s", describeError(failure));
        // If `reset` came before the failure, `end` still deletes the workspace but does not show
        // the error.
        end(run, RemoteWidgetInstallState::failed(installError(failure)));
        co_return;
    }
    // Outside the `try`, so that an error thrown during the install is not logged as one from
    // before the review.
    if (autoConfirm)
        co_await install(run);
}

// Reached from `prepare` for an auto-confirmed update or from `confirm` after review. Both make
// sure that the run has its bundle and preview, which are dereferenced here without a check.
Task<> RemoteWidgetInstaller::Core::install(std::shared_ptr<Run> run) {
    const WidgetInstallPreview preview = *run->preview;
    logger.notice("installing id=%{public}s", preview.id);
    // From here on `reset` leaves the workspace alone, because the gateway may still be reading
    // the bundle in it.
    run->phase = Run::Phase::installing;
    if (follows(run))
        state.set(RemoteWidgetInstallState::installing());
    std::exception_ptr failure;
    try {
        // No check for a reset follows: a bundle that did get installed still has its key pinned
        // and its signed mark set, even if the run was dropped meanwhile.
        co_await gateway.install(*run->bundle);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        logger.error("install FAILED: %{public}s", describeError(failure));
        end(run, RemoteWidgetInstallState::failed(installError(failure)));
        co_return;
    }
    logger.notice("install OK id=%{public}s", preview.id);
    // Done only after the install succeeded, so a failed one leaves the pinned key as it was.
    // After a confirmed rotation this passes on the new key.
    if (isPresent(run->authorKey)) {
        trust.pin(*run->authorKey, preview.id);
        logger.notice("pinned author key for id=%{public}s", preview.id);
    }
    if (run->signedBundleKey) {
        trust.markSigned(preview.id);
        logger.notice("marked signed for id=%{public}s", preview.id);
    }
    end(run, RemoteWidgetInstallState::installed(preview));
}

// A collaborator that is not given comes from the dependency container, which is asked only for
// the missing ones.
RemoteWidgetInstaller::RemoteWidgetInstaller(std::optional<WidgetDownloadClient> download,
                                             std::optional<WidgetArchiveExtractor> extract,
                                             std::optional<WidgetInstallGateway> gateway,
                                             std::optional<WidgetTrustStore> trust)
    : core_(std::make_shared<Core>(download ? std::move(*download) : dependency<WidgetDownloadClientKey>(),
                                   extract ? std::move(*extract) : dependency<WidgetArchiveExtractorKey>(),
                                   gateway ? std::move(*gateway) : dependency<WidgetInstallGatewayKey>(),
                                   trust ? std::move(*trust) : dependency<WidgetTrustStoreKey>())) {}

// Gives up this object's share of the core. A task made by `start` or `confirm` holds its own
// share and can run to its end.
RemoteWidgetInstaller::~RemoteWidgetInstaller() = default;

// This reference and those below point into the core, so they are valid only as long as the core
// is.
const Observable<RemoteWidgetInstallState>& RemoteWidgetInstaller::state() const {
    return core_->state;
}
const Observable<std::optional<Path>>& RemoteWidgetInstaller::workspace() const {
    return core_->workspace;
}
const Observable<std::optional<Path>>& RemoteWidgetInstaller::pendingLyrpak() const {
    return core_->pendingLyrpak;
}
const Observable<std::optional<WidgetInstallPreview>>& RemoteWidgetInstaller::pendingPreview() const {
    return core_->pendingPreview;
}
const Observable<std::optional<std::string>>& RemoteWidgetInstaller::pendingAuthorKey() const {
    return core_->pendingAuthorKey;
}
const Observable<std::optional<std::string>>& RemoteWidgetInstaller::pendingSignedBundleKey() const {
    return core_->pendingSignedBundleKey;
}

Task<> RemoteWidgetInstaller::start(WidgetInstallRequest request,
                                    std::optional<WidgetDownloadExpectation> expectation,
                                    bool allowAutoConfirm) {
    // The lambda captures copies and is mutable so that it can move them into the coroutine; it
    // must therefore be called just once, as `holding` does.
    return Core::holding(core_, [=](Core& core) mutable {
        return core.start(std::move(request), std::move(expectation), allowAutoConfirm);
    });
}

Task<> RemoteWidgetInstaller::Core::confirm() {
    // Takes its own share of the run, so the run outlives a `reset` that clears `current` during
    // the install.
    const auto run = current;
    // A second confirm is ignored as well, because `install` changes the state to installing
    // before its first wait.
    if (!std::holds_alternative<RemoteWidgetInstallCase::Review>(state.get()) || !run || !run->bundle ||
        !run->preview) {
        logger.notice("confirm ignored (state != review)");
        co_return;
    }
    co_await install(run);
}

Task<> RemoteWidgetInstaller::confirm() {
    return Core::holding(core_, [](Core& core) { return core.confirm(); });
}

void RemoteWidgetInstaller::reset() {
    core_->reset();
}

} // namespace lyrewave
