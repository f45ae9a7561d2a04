#pragma once

#include "LyrewaveKit/NowPlaying/WidgetRender/WidgetRenderModel.h"
#include "Platform/Defaults/Defaults.h"
#include "Platform/Files/FileError.h"

#include <optional>

namespace lyrewave {

/// How the main app hands what is playing to the system widget in another process: the player state and
/// the theme as JSON data in the family's shared settings, the artwork as the file "widget-artwork.jpg",
/// its bytes as the writer got them whatever their format. Nothing ties the state and the artwork
/// together, so a reader may briefly see the new state beside the old artwork; but each value is replaced
/// whole, and the artwork file in one step, so a reader never sees half of either.
///
/// Keeps nothing between calls. No operation throws: failures are logged and read as the defaults.
struct WidgetSharedStore {
    static constexpr std::string_view artworkFileName = "widget-artwork.jpg";

    /// The family's suite; none when it could not be opened.
    std::optional<Defaults> defaults;
    /// Where the artwork file goes; none for the family's shared container.
    std::optional<Path> artworkDirectory;

    /// Stores the state, then the artwork, or removes the artwork file when there is none. Without the
    /// suite, or with a state that cannot be written, nothing is stored.
    void writePlayback(const LyrewavePlayerState& state, const std::optional<Bytes>& artwork);
    void writeTheme(const WidgetTheme& theme);

    /// The stored theme, or the default one when there is none that can be read.
    [[nodiscard]] WidgetTheme readTheme() const;
    /// The stored state with its artwork; the default state without artwork when no state can be read.
    [[nodiscard]] WidgetRenderModel read() const;

    /// The artwork file's path; none when the shared container cannot be had.
    [[nodiscard]] std::optional<Path> artworkURL() const;
};

} // namespace lyrewave
