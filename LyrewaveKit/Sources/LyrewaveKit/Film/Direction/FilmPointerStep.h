#pragma once

#include "LyrewaveKit/Film/Direction/FilmAnchor.h"
#include "LyrewaveKit/Film/Direction/FilmGeometry.h"

#include <variant>

namespace lyrewave {

/// One step of a shot's scripted pointer. In JSON an object with exactly one key, the case's name.
namespace FilmPointerStepCase {

/// Glides from the current position to the centre of the anchor's frame, moved by `offset`.
struct MoveTo {
    static constexpr std::string_view caseName = "moveTo";
    FilmAnchor anchor;
    FilmVector offset;
    double duration = 0;

    static void codingFields(auto& field, auto& self) {
        field("anchor", self.anchor);
        field("offset", self.offset);
        field("duration", self.duration);
    }
    bool operator==(const MoveTo&) const = default;
};

/// Stays over the current position with a slight idle drift.
struct Hover {
    static constexpr std::string_view caseName = "hover";
    double seconds = 0;

    static void codingFields(auto& field, auto& self) { field("seconds", self.seconds); }
    bool operator==(const Hover&) const = default;
};

/// Presses and releases the primary button where the pointer is.
struct Click {
    static constexpr std::string_view caseName = "click";

    static void codingFields(auto&, auto&) {}
    bool operator==(const Click&) const = default;
};

/// Waits, without samples.
struct Pause {
    static constexpr std::string_view caseName = "pause";
    double seconds = 0;

    static void codingFields(auto& field, auto& self) { field("seconds", self.seconds); }
    bool operator==(const Pause&) const = default;
};

/// Scrolls the content under the pointer by `dx`, `dy` points over the duration; the pointer stays.
struct Scroll {
    static constexpr std::string_view caseName = "scroll";
    double dx = 0;
    double dy = 0;
    double duration = 0;

    static void codingFields(auto& field, auto& self) {
        field("dx", self.dx);
        field("dy", self.dy);
        field("duration", self.duration);
    }
    bool operator==(const Scroll&) const = default;
};

} // namespace FilmPointerStepCase

struct FilmPointerStep
    : std::variant<FilmPointerStepCase::MoveTo, FilmPointerStepCase::Hover, FilmPointerStepCase::Click,
                   FilmPointerStepCase::Pause, FilmPointerStepCase::Scroll> {
    using variant::variant;

    /// A click's press comes this long after the step begins, and its release this long after the press.
    static constexpr double clickDownDelay = 0.08;
    static constexpr double clickUpDelay = 0.07;

    /// The seconds that the step takes on the pointer track; a click's is 0.08 + 0.07 as a double,
    /// 0.15000000000000002.
    [[nodiscard]] double duration() const;
    /// A glide's anchor; nothing for the other steps.
    [[nodiscard]] std::optional<FilmAnchor> anchor() const;
};

/// Where the pointer is when the shot begins: the centre of the anchor's frame moved by `offset`.
struct FilmPointerStart {
    FilmAnchor anchor;
    FilmVector offset;

    static void codingFields(auto& field, auto& self) {
        field("anchor", self.anchor);
        field("offset", self.offset);
    }
    bool operator==(const FilmPointerStart&) const = default;
};

} // namespace lyrewave

template <>
struct std::hash<lyrewave::FilmPointerStep> : lyrewave::FilmHash<lyrewave::FilmPointerStep> {};
template <>
struct std::hash<lyrewave::FilmPointerStart> : lyrewave::FilmHash<lyrewave::FilmPointerStart> {};
