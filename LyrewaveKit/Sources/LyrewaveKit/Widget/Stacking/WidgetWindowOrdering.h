#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <variant>
#include <vector>

/// A plan of moves that puts widget windows into a front-to-back order, each window moved only against
/// windows of its own level.
namespace lyrewave::WidgetWindowOrdering {

struct Window {
    std::string id;
    std::int64_t level = 0;

    bool operator==(const Window&) const = default;
};

/// Where one window goes: directly above or below the window of that id, or behind all of its level.
struct Relation {
    struct Above {
        std::string id;
        bool operator==(const Above&) const = default;
    };
    struct Below {
        std::string id;
        bool operator==(const Below&) const = default;
    };
    struct BelowAll {
        bool operator==(const BelowAll&) const = default;
    };

    std::variant<Above, Below, BelowAll> value;

    [[nodiscard]] static Relation above(std::string id) { return {Above{std::move(id)}}; }
    [[nodiscard]] static Relation below(std::string id) { return {Below{std::move(id)}}; }
    [[nodiscard]] static Relation belowAll() { return {BelowAll{}}; }

    bool operator==(const Relation&) const = default;
};

struct Placement {
    std::string windowID;
    Relation relation;

    bool operator==(const Placement&) const = default;
};

/// Orders the windows of `moving` that are in `ordered` (frontmost first), are not `anchors` and, when
/// `present` is not empty, are in `present`, whose levels then count. Each goes above the nearest window
/// behind it, of its level, that stays or has been placed; else below the nearest such in front; else
/// behind all. The moves come backmost first: carried out in turn, each refers to a window already where
/// it belongs.
[[nodiscard]] std::vector<Placement> placements(const std::vector<Window>& ordered,
                                                const std::set<std::string>& moving,
                                                const std::vector<Window>& anchors,
                                                const std::vector<Window>& present);

} // namespace lyrewave::WidgetWindowOrdering
