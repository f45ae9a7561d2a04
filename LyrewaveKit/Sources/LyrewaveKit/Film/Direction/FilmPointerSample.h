#pragma once

#include "LyrewaveKit/Film/Direction/FilmGeometry.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <variant>

namespace lyrewave {

enum class FilmScrollPhase { began, changed, ended };

constexpr auto casesOf(FilmScrollPhase) {
    using enum FilmScrollPhase;
    return namedCases<FilmScrollPhase>({{began, "began"}, {changed, "changed"}, {ended, "ended"}});
}

namespace FilmPointerEventCase {

struct Move {
    static constexpr std::string_view caseName = "move";
    static void codingFields(auto&, auto&) {}
    bool operator==(const Move&) const = default;
};

struct Down {
    static constexpr std::string_view caseName = "down";
    static void codingFields(auto&, auto&) {}
    bool operator==(const Down&) const = default;
};

struct Up {
    static constexpr std::string_view caseName = "up";
    static void codingFields(auto&, auto&) {}
    bool operator==(const Up&) const = default;
};

/// The points scrolled in this one sample; the choreography makes only whole numbers, and -0 among them.
struct Scroll {
    static constexpr std::string_view caseName = "scroll";
    double dx = 0;
    double dy = 0;
    FilmScrollPhase phase = FilmScrollPhase::began;

    static void codingFields(auto& field, auto& self) {
        field("dx", self.dx);
        field("dy", self.dy);
        field("phase", self.phase);
    }
    bool operator==(const Scroll&) const = default;
};

} // namespace FilmPointerEventCase

/// A move only places the pointer; down and up press and release the button there; a scroll scrolls there.
struct FilmPointerEvent : std::variant<FilmPointerEventCase::Move, FilmPointerEventCase::Down,
                                       FilmPointerEventCase::Up, FilmPointerEventCase::Scroll> {
    using variant::variant;
};

struct FilmPointerSample {
    /// Seconds since the start of the pointer track.
    double time = 0;
    /// In stage points.
    double x = 0;
    double y = 0;
    FilmPointerEvent event;

    [[nodiscard]] FilmPoint point() const { return {x, y}; }

    static void codingFields(auto& field, auto& self) {
        field("time", self.time);
        field("x", self.x);
        field("y", self.y);
        field("event", self.event);
    }
    bool operator==(const FilmPointerSample&) const = default;
};

/// A delta that is not finite, or whose whole number does not fit the form it is to take.
class FilmRangeError : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

/// A scroll sample as a scroll-wheel event takes it, with the phase numbers of scroll-wheel events.
struct FilmScrollWheel {
    std::int32_t vertical = 0;
    std::int32_t horizontal = 0;
    std::int64_t scrollPhase = 0;
    std::int64_t momentumPhase = 0;

    /// Each delta rounded, halves away from zero, and negated. Throws `FilmRangeError` for a delta that is
    /// not finite or whose negated whole number lies outside 32 bits.
    [[nodiscard]] static FilmScrollWheel of(double dx, double dy, FilmScrollPhase phase);
    /// Nothing for events other than a scroll.
    [[nodiscard]] static std::optional<FilmScrollWheel> of(const FilmPointerEvent& event);

    bool operator==(const FilmScrollWheel&) const = default;
};

} // namespace lyrewave

template <>
struct std::hash<lyrewave::FilmPointerEvent> : lyrewave::FilmHash<lyrewave::FilmPointerEvent> {};
template <>
struct std::hash<lyrewave::FilmPointerSample> : lyrewave::FilmHash<lyrewave::FilmPointerSample> {};
