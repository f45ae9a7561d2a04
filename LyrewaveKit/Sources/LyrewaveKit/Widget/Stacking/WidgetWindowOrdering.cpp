/*
 * Plans moves as relative placements, working from the back of the order to the front. A window
 * goes above the nearest reference behind it at its own level, else below the nearest one in
 * front, else below all. A reference is an anchor or a window placed earlier in the plan, so the
 * plan holds only when carried out in list order.
 */
#include "LyrewaveKit/Widget/Stacking/WidgetWindowOrdering.h"

#include <algorithm>
#include <optional>

namespace lyrewave::WidgetWindowOrdering {
namespace {

bool contains(const std::vector<Window>& windows, const std::string& id) {
    return std::ranges::find(windows, id, &Window::id) != windows.end();
}

} // namespace

std::vector<Placement> placements(const std::vector<Window>& ordered, const std::set<std::string>& moving,
                                  const std::vector<Window>& anchors, const std::vector<Window>& present) {
    std::vector<Window> sequence;
    // When present is not empty, it drops the windows it lacks and supplies the level, so ordered
    // gives only the sequence.
    for (const Window& window : ordered) {
        if (present.empty()) {
            sequence.push_back(window);
        } else if (const auto found = std::ranges::find(present, window.id, &Window::id);
                   found != present.end()) {
            sequence.push_back({window.id, found->level});
        }
    }
    const auto toPlace = [&](const std::string& id) {
        return moving.contains(id) && contains(ordered, id) && !contains(anchors, id) &&
               (present.empty() || contains(present, id));
    };

    std::set<std::string> placed;
    const auto isReference = [&](const Window& window) {
        return contains(anchors, window.id) || placed.contains(window.id);
    };
    std::vector<Placement> plan;
    // The test comes before the decrement, so the unsigned index handles 0 and stops.
    for (std::size_t index = sequence.size(); index-- > 0;) {
        const Window& window = sequence[index];
        if (!toPlace(window.id))
            continue;
        // For a, b, c at one level with a as anchor and the others moving, c goes below a, then b
        // above c.
        std::optional<Relation> relation;
        for (std::size_t behind = index + 1; behind < sequence.size() && !relation; ++behind)
            if (sequence[behind].level == window.level && isReference(sequence[behind]))
                relation = Relation::above(sequence[behind].id);
        for (std::size_t front = index; front-- > 0 && !relation;)
            if (sequence[front].level == window.level && isReference(sequence[front]))
                relation = Relation::below(sequence[front].id);
        plan.push_back({window.id, relation.value_or(Relation::belowAll())});
        placed.insert(window.id);
    }
    return plan;
}

} // namespace lyrewave::WidgetWindowOrdering
