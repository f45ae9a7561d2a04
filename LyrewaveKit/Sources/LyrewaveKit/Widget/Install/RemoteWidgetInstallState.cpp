/*
 * Reads the install state's variant: `preview` gives access to the package of the two cases that
 * carry one, and `describe` makes a short text of any case.
 */
#include "LyrewaveKit/Widget/Install/RemoteWidgetInstallState.h"

#include "Platform/Base/Overloaded.h"

namespace lyrewave {

// The pointer leads into this object, so it must not be used after the state is assigned anew or
// destroyed.
const WidgetInstallPreview* RemoteWidgetInstallState::preview() const {
    if (const auto* review = std::get_if<RemoteWidgetInstallCase::Review>(this))
        return &review->preview;
    if (const auto* installed = std::get_if<RemoteWidgetInstallCase::Installed>(this))
        return &installed->preview;
    return nullptr;
}

std::string describe(const RemoteWidgetInstallState& state) {
    using namespace RemoteWidgetInstallCase;
    // There is no catch-all lambda, so a case added to the variant does not compile until it has a
    // text here.
    return std::visit(
        Overloaded{
            [](const Idle&) { return std::string("idle"); },
            [](const Downloading&) { return std::string("downloading"); },
            [](const Installing&) { return std::string("installing"); },
            [](const Review& review) { return "review(" + review.preview.id + ")"; },
            [](const Installed& installed) { return "installed(" + installed.preview.id + ")"; },
            [](const Failed& failed) { return "failed(" + std::string(failed.error.what()) + ")"; },
        },
        static_cast<const RemoteWidgetInstallState::variant&>(state));
}

} // namespace lyrewave
