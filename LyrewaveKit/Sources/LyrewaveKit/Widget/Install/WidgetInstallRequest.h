#pragma once

#include <string>

namespace lyrewave {

/// What one install downloads. Built only by `WidgetInstallSource`, which lets no unchecked text of a link
/// reach the address.
struct WidgetInstallRequest {
    /// The widget's short name on the maker's site, exactly as given.
    std::string slug;
    /// The absolute address of the package archive.
    std::string downloadURL;
    /// The host of the address the download comes from, shown in the review; empty when it has none.
    std::string sourceHost;

    bool operator==(const WidgetInstallRequest&) const = default;
};

} // namespace lyrewave
