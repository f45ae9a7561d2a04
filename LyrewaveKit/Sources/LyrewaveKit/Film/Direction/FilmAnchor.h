#pragma once

#include "LyrewaveKit/Film/Direction/FilmHashing.h"
#include "LyrewaveKit/Film/Direction/FilmStage.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lyrewave {

/// A named place on the stage. The name says who can tell where it is:
///
///     "stage." + a stage point            a constant of the stage
///     "widget." + bundle                  the window of that widget, from the shot
///     "widget." + bundle + "." + part     an element of that widget's page, measured there by `selector`
///     anything else                       a control or window of the app, measured by the app
///
/// Names are case-sensitive; the part after a bundle is a label only.
struct FilmAnchor {
    std::string name;
    /// For an element of a widget's page, the CSS selector that finds it there.
    std::optional<std::string> selector;

    /// The kind of an anchor, from its name alone.
    struct Resolver {
        enum class Kind { widgetFrame, widgetPage, stage, app };

        Kind kind = Kind::app;
        /// For the two widget kinds; empty for the others.
        std::string bundle;

        /// Splits the name at its first two full stops that end a non-empty part (the rest, full stops
        /// and all, is a third part) and classifies the parts.
        [[nodiscard]] static Resolver of(std::string_view name);

        bool operator==(const Resolver&) const = default;
    };

    [[nodiscard]] Resolver resolver() const { return Resolver::of(name); }

    [[nodiscard]] static FilmAnchor stage(FilmStagePoint stagePoint);
    [[nodiscard]] static FilmAnchor widget(std::string_view bundle);
    [[nodiscard]] static FilmAnchor widget(std::string_view bundle, std::string_view part,
                                           std::optional<std::string> selector);

    [[nodiscard]] static FilmAnchor popoverLoveButton() { return {"popover.loveButton", {}}; }
    [[nodiscard]] static FilmAnchor statusBarLoveToggle() { return {"settings.statusBar.loveToggle", {}}; }
    [[nodiscard]] static FilmAnchor dockIcon() { return {"dock.icon", {}}; }

    /// The cell of day `index` in the Activity widget.
    [[nodiscard]] static FilmAnchor activityDay(std::int64_t index);
    /// The label of the band at `rank` in the GenreTrends widget.
    [[nodiscard]] static FilmAnchor genreTrendsBand(std::int64_t rank);
    /// The tracks of `hour` in the ListeningClock widget.
    [[nodiscard]] static FilmAnchor listeningClockHour(std::int64_t hour);

    static void codingFields(auto& field, auto& self) {
        field("name", self.name);
        field("selector", self.selector);
    }

    bool operator==(const FilmAnchor&) const = default;
};

} // namespace lyrewave

template <>
struct std::hash<lyrewave::FilmAnchor> : lyrewave::FilmHash<lyrewave::FilmAnchor> {};
