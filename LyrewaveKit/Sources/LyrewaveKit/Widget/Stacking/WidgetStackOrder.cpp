/*
 * Edits the saved order of window ids and turns it into placements. The edits work on their own
 * copy of the order and return it. placements and restack both sort the windows with ordered,
 * choose which of them stay put as anchors, and leave the plan itself to WidgetWindowOrdering.
 */
#include "LyrewaveKit/Widget/Stacking/WidgetStackOrder.h"

#include <algorithm>
#include <map>
#include <optional>
#include <tuple>

namespace lyrewave::WidgetStackOrder {

Order movingToFront(const std::string& id, Order in) {
    // Erasing first clears every earlier place, so a repeated id ends up listed once.
    std::erase(in, id);
    in.insert(in.begin(), id);
    return in;
}

Order inserting(const std::string& id, Order into) {
    if (std::ranges::find(into, id) == into.end())
        into.insert(into.begin(), id);
    return into;
}

Order removing(const std::string& id, Order from) {
    std::erase(from, id);
    return from;
}

Order keeping(const std::set<std::string>& ids, Order in) {
    std::erase_if(in, [&](const std::string& id) { return !ids.contains(id); });
    return in;
}

std::vector<Window> ordered(std::vector<Window> windows, const Order& by) {
    std::map<std::string, std::size_t> positions;
    for (std::size_t index = 0; index < by.size(); ++index)
        positions.try_emplace(by[index], index);
    const auto position = [&](const Window& window) {
        const auto found = positions.find(window.id);
        return found == positions.end() ? std::nullopt : std::optional(found->second);
    };
    // Unknown windows sort by id, known ones by place; the list's place breaks what ties remain, which
    // keeps the sort stable.
    std::vector<std::pair<Window, std::size_t>> listed;
    listed.reserve(windows.size());
    for (Window& window : windows)
        listed.push_back({std::move(window), listed.size()});
    // With an order of a, b, the windows b, z, a, c come out as c, z, a, b.
    std::ranges::sort(listed, [&](const auto& a, const auto& b) {
        const std::optional<std::size_t> first = position(a.first);
        const std::optional<std::size_t> second = position(b.first);
        if (first.has_value() != second.has_value())
            return !first;
        if (!first)
            return std::tie(a.first.id, a.second) < std::tie(b.first.id, b.second);
        return std::tie(*first, a.second) < std::tie(*second, b.second);
    });
    // The elements still here were moved from, so they go before the sorted ones come back.
    windows.clear();
    for (auto& [window, place] : listed)
        windows.push_back(std::move(window));
    return windows;
}

std::vector<Placement> placements(const std::set<std::string>& moving, const std::vector<Window>& visible,
                                  const std::vector<Window>& windows, const Order& stackOrder) {
    // A moving window must not be an anchor even when visible, since anchors get no placement.
    std::vector<Window> anchors;
    std::ranges::copy_if(visible, std::back_inserter(anchors),
                         [&](const Window& window) { return !moving.contains(window.id); });
    return WidgetWindowOrdering::placements(ordered(windows, stackOrder), moving, anchors, windows);
}

std::vector<Placement> restack(const std::vector<Window>& windows, const Order& stackOrder) {
    const std::vector<Window> sequence = ordered(windows, stackOrder);
    std::vector<Window> anchors;
    std::set<std::string> moving;
    // The sequence runs from the front, so the first window met at a level is its frontmost. For
    // a, b, c, d at levels 0, 3, 0, 3, a and b stay and c and d move.
    for (const Window& window : sequence) {
        if (std::ranges::find(anchors, window.level, &Window::level) == anchors.end())
            anchors.push_back(window);
        else
            moving.insert(window.id);
    }
    // The empty list turns off the presence filter; the sequence already holds these windows with
    // their levels.
    return WidgetWindowOrdering::placements(sequence, moving, anchors, {});
}

} // namespace lyrewave::WidgetStackOrder
