#pragma once

#include "Platform/Bundle/Bundle.h"

#include <optional>
#include <string_view>
#include <vector>

/// The kit's resource files, which travel in a bundle of their own beside the code of whichever program
/// links the kit.
namespace lyrewave::KitBundle {

inline constexpr std::string_view name = "LyrewaveKit_LyrewaveKit";
inline constexpr std::string_view folderName = "LyrewaveKit_LyrewaveKit.bundle";

/// The kit's resource bundle, looked up on the first call and kept: in the main bundle's resources, then
/// in those of the bundle that holds the kit's code, then at the top of the main bundle. Without it the
/// kit cannot work, and the process stops with "unable to find bundle named LyrewaveKit_LyrewaveKit".
/// Safe on any thread.
[[nodiscard]] const Bundle& resources();

/// The folders that the lookup tries, in order; those that the system does not report are empty.
[[nodiscard]] std::vector<std::optional<Path>> candidateFolders();

/// The first candidate that holds the kit's resource bundle.
[[nodiscard]] std::optional<Bundle> find(const std::vector<std::optional<Path>>& candidates);

} // namespace lyrewave::KitBundle
