#pragma once

#include "LyrewaveKit/Film/Direction/FilmColor.h"
#include "LyrewaveKit/Film/Direction/FilmGeometry.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace lyrewave {

/// The album that plays in a shot. A word left out is filled from the film data's album catalogue.
struct FilmAlbum {
    /// The album's key in the catalogue.
    std::string key;
    std::optional<std::string> title;
    std::optional<std::string> artist;
    std::optional<std::string> album;

    /// Relative to the film data directory.
    static constexpr std::string_view coversDirectory = "AppStore/film/covers";
    /// `coversDirectory`, "/", the key and ".jpg".
    [[nodiscard]] std::string coverPath() const;
    /// The cover in a film data directory: its folder "covers", the key and ".jpg". Looks at no disk.
    [[nodiscard]] std::filesystem::path coverURL(const std::filesystem::path& in) const;
    [[nodiscard]] bool hasWords() const { return title && artist && album; }

    static void codingFields(auto& field, auto& self) {
        field("key", self.key);
        field("title", self.title);
        field("artist", self.artist);
        field("album", self.album);
    }
    bool operator==(const FilmAlbum&) const = default;
};

/// One widget window of a widgets shot. Its frame is also the anchor "widget." + bundle.
struct FilmWidgetPlacement {
    std::string bundle;
    /// In stage points.
    FilmRect frame;
    FilmAppearance appearance = FilmAppearance::light;
    /// Setting overrides for the take, by setting key; may be empty, but must be present in JSON.
    std::map<std::string, std::string> settings;

    static void codingFields(auto& field, auto& self) {
        field("bundle", self.bundle);
        field("frame", self.frame);
        field("appearance", self.appearance);
        field("settings", self.settings);
    }
    bool operator==(const FilmWidgetPlacement&) const = default;
};

enum class FilmSettingsPane { statusBar };

constexpr auto casesOf(FilmSettingsPane) {
    return namedCases<FilmSettingsPane>({{FilmSettingsPane::statusBar, "statusBar"}});
}

namespace FilmSurfaceCase {

/// The app's popover window.
struct Popover {
    static constexpr std::string_view caseName = "popover";
    FilmRect frame;

    static void codingFields(auto& field, auto& self) { field("frame", self.frame); }
    bool operator==(const Popover&) const = default;
};

/// The widget helper's windows, in this order.
struct Widgets {
    static constexpr std::string_view caseName = "widgets";
    std::vector<FilmWidgetPlacement> placements;

    static void codingFields(auto& field, auto& self) { field("_0", self.placements); }
    bool operator==(const Widgets&) const = default;
};

/// The app's heads-up window.
struct Hud {
    static constexpr std::string_view caseName = "hud";
    FilmRect frame;

    static void codingFields(auto& field, auto& self) { field("frame", self.frame); }
    bool operator==(const Hud&) const = default;
};

/// The app's settings window, open at a pane.
struct Settings {
    static constexpr std::string_view caseName = "settings";
    FilmSettingsPane pane = FilmSettingsPane::statusBar;
    FilmRect frame;

    static void codingFields(auto& field, auto& self) {
        field("pane", self.pane);
        field("frame", self.frame);
    }
    bool operator==(const Settings&) const = default;
};

/// The mock Dock.
struct Dock {
    static constexpr std::string_view caseName = "dock";

    static void codingFields(auto&, auto&) {}
    bool operator==(const Dock&) const = default;
};

} // namespace FilmSurfaceCase

/// What a shot shows.
struct FilmSurface : std::variant<FilmSurfaceCase::Popover, FilmSurfaceCase::Widgets, FilmSurfaceCase::Hud,
                                  FilmSurfaceCase::Settings, FilmSurfaceCase::Dock> {
    using variant::variant;

    enum class Kind { popover, widgets, hud, settings, dock };

    /// Where the popover stands on the stage.
    static constexpr FilmRect popoverFrame{480, 40, 320, 640};
    [[nodiscard]] static FilmSurface defaultPopover() { return FilmSurfaceCase::Popover{popoverFrame}; }

    [[nodiscard]] Kind kind() const { return static_cast<Kind>(index()); }
    [[nodiscard]] bool isNotSettings() const { return kind() != Kind::settings; }
};

constexpr auto casesOf(FilmSurface::Kind) {
    using enum FilmSurface::Kind;
    return namedCases<FilmSurface::Kind>(
        {{popover, "popover"}, {widgets, "widgets"}, {hud, "hud"}, {settings, "settings"}, {dock, "dock"}});
}

namespace FilmActionCase {

struct PressNextTrack {
    static constexpr std::string_view caseName = "pressNextTrack";
    static void codingFields(auto&, auto&) {}
    bool operator==(const PressNextTrack&) const = default;
};

struct NextTrackLands {
    static constexpr std::string_view caseName = "nextTrackLands";
    static void codingFields(auto&, auto&) {}
    bool operator==(const NextTrackLands&) const = default;
};

/// The widget whose bundle name is `bundle` gets its setting `key` set to `value`.
struct SetWidgetSetting {
    static constexpr std::string_view caseName = "setWidgetSetting";
    std::string bundle;
    std::string key;
    std::string value;

    static void codingFields(auto& field, auto& self) {
        field("bundle", self.bundle);
        field("key", self.key);
        field("value", self.value);
    }
    bool operator==(const SetWidgetSetting&) const = default;
};

struct LandScrobble {
    static constexpr std::string_view caseName = "landScrobble";
    static void codingFields(auto&, auto&) {}
    bool operator==(const LandScrobble&) const = default;
};

struct SetDockCover {
    static constexpr std::string_view caseName = "setDockCover";
    static void codingFields(auto&, auto&) {}
    bool operator==(const SetDockCover&) const = default;
};

} // namespace FilmActionCase

/// Something that happens at a moment of a shot.
struct FilmAction : std::variant<FilmActionCase::PressNextTrack, FilmActionCase::NextTrackLands,
                                 FilmActionCase::SetWidgetSetting, FilmActionCase::LandScrobble,
                                 FilmActionCase::SetDockCover> {
    using variant::variant;
};

struct FilmTimedAction {
    /// Seconds from the start of the shot.
    double time = 0;
    FilmAction action;

    static void codingFields(auto& field, auto& self) {
        field("time", self.time);
        field("action", self.action);
    }
    bool operator==(const FilmTimedAction&) const = default;
};

} // namespace lyrewave

template <>
struct std::hash<lyrewave::FilmAlbum> : lyrewave::FilmHash<lyrewave::FilmAlbum> {};
template <>
struct std::hash<lyrewave::FilmWidgetPlacement> : lyrewave::FilmHash<lyrewave::FilmWidgetPlacement> {};
template <>
struct std::hash<lyrewave::FilmSurface> : lyrewave::FilmHash<lyrewave::FilmSurface> {};
template <>
struct std::hash<lyrewave::FilmAction> : lyrewave::FilmHash<lyrewave::FilmAction> {};
template <>
struct std::hash<lyrewave::FilmTimedAction> : lyrewave::FilmHash<lyrewave::FilmTimedAction> {};
