#pragma once

#include "LyrewaveKit/Widget/Install/WidgetInstallError.h"

#include <string>
#include <variant>

namespace lyrewave {

namespace SilentWidgetUpdateCase {
/// The update is on disk.
struct Installed {
    std::string id;
    bool operator==(const Installed&) const = default;
};
/// The run failed, or stopped where no run should.
struct Failed {
    std::string id;
    WidgetInstallError error;
    bool operator==(const Failed&) const = default;
};
/// The update adds permissions, rotates the author key, or is no update at all: nothing was installed.
struct NeedsConsent {
    std::string id;
    bool operator==(const NeedsConsent&) const = default;
};
} // namespace SilentWidgetUpdateCase

/// What became of one queued update, under the identifier it was queued with.
struct SilentWidgetUpdateOutcome
    : std::variant<SilentWidgetUpdateCase::Installed, SilentWidgetUpdateCase::Failed,
                   SilentWidgetUpdateCase::NeedsConsent> {
    using variant::variant;

    [[nodiscard]] static SilentWidgetUpdateOutcome installed(std::string id) {
        return SilentWidgetUpdateCase::Installed{std::move(id)};
    }
    [[nodiscard]] static SilentWidgetUpdateOutcome failed(std::string id, WidgetInstallError error) {
        return SilentWidgetUpdateCase::Failed{std::move(id), std::move(error)};
    }
    [[nodiscard]] static SilentWidgetUpdateOutcome needsConsent(std::string id) {
        return SilentWidgetUpdateCase::NeedsConsent{std::move(id)};
    }

    bool operator==(const SilentWidgetUpdateOutcome&) const = default;
};

} // namespace lyrewave
