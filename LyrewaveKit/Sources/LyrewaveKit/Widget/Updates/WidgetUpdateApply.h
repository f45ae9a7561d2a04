#pragma once

#include "LyrewaveKit/Widget/Install/WidgetDownloadExpectation.h"
#include "LyrewaveKit/Widget/Install/WidgetInstallRequest.h"
#include "LyrewaveKit/Widget/Updates/WidgetUpdateFeed.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

/// Turns a feed entry into what an installer needs to install that release. Pure.
namespace lyrewave::WidgetUpdateApply {

/// One day.
inline constexpr double interval = 86'400;

/// The release's own address for an app from 4.1.0 on, the widget's latest address for an older app or
/// none; with the expectation of the entry's digest, signature, author key, identifier and version.
/// Nothing when the app version is given but no version (complete "4.1" to "4.1.0" first), or when the
/// slug or version cannot make an address.
[[nodiscard]] std::optional<std::pair<WidgetInstallRequest, WidgetDownloadExpectation>>
installRequest(const WidgetUpdateFeedEntry& entry, std::string_view base,
               const std::optional<std::string>& appVersion);

} // namespace lyrewave::WidgetUpdateApply
