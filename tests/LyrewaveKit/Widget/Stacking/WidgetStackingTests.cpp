/*
 * Checks the functions that edit a saved front-to-back order of widget windows and turn it into
 * placement steps. A step puts one window above or below a named one, or below all. Steps depend
 * on their list order, since a later one may refer to a window that an earlier one placed. The
 * expected plans run from back to front and keep window levels apart.
 */
#include "LyrewaveKit/Widget/Stacking/WidgetStackOrder.h"

#include <gmock/gmock.h>

namespace lyrewave::test {
namespace {

using WidgetWindowOrdering::Placement;
using WidgetWindowOrdering::Relation;
using WidgetWindowOrdering::Window;

Placement above(std::string id, std::string other) {
    return {std::move(id), Relation::above(std::move(other))};
}
Placement below(std::string id, std::string other) {
    return {std::move(id), Relation::below(std::move(other))};
}
Placement belowAll(std::string id) {
    return {std::move(id), Relation::belowAll()};
}

std::vector<std::string> ids(const std::vector<Window>& windows) {
    std::vector<std::string> result;
    for (const Window& window : windows)
        result.push_back(window.id);
    return result;
}

TEST(WidgetStackOrder, EditsTheSavedOrder) {
    using namespace WidgetStackOrder;
    using Order = WidgetStackOrder::Order;
    // Moving and removing take out each copy of the id, while inserting leaves an id that is
    // already listed where it is.
    EXPECT_EQ(movingToFront("b", {"a", "b", "c", "b"}), (Order{"b", "a", "c"}));
    EXPECT_EQ(inserting("b", {"a", "b"}), (Order{"a", "b"}));
    EXPECT_EQ(inserting("z", {"a", "b"}), (Order{"z", "a", "b"}));
    EXPECT_EQ(removing("b", {"b", "a", "b"}), (Order{"a"}));
    // The second list gives the order and its repeats; the first only says which ids may stay.
    EXPECT_EQ(keeping({"c", "a"}, {"a", "b", "c", "a"}), (Order{"a", "c", "a"}));
}

TEST(WidgetStackOrder, PutsUnknownWindowsInFrontByIdThenTheKnownInTheirOrder) {
    const std::vector<Window> windows = {{"b", 0}, {"a", 0}, {"c", 0}, {"d", 3}};
    // a and b are not in the order, so they lead, sorted by id. x names no window and is skipped,
    // and d comes last in spite of its level of 3.
    EXPECT_EQ(ids(WidgetStackOrder::ordered(windows, {"c", "x", "d", "c"})),
              (std::vector<std::string>{"a", "b", "c", "d"}));
    // Only the first place of a repeated id counts.
    EXPECT_EQ(ids(WidgetStackOrder::ordered(windows, {"d", "a", "d", "b", "c"})),
              (std::vector<std::string>{"d", "a", "b", "c"}));
}

TEST(WidgetStackOrder, RestacksEachLevelBehindItsFrontmostWindow) {
    const std::vector<Window> oneLevel = {{"C", 0}, {"A", 0}, {"T", 0}, {"B", 0}};
    // T is not moved. C goes below it, B above C and A above B, which yields T, A, B, C.
    EXPECT_EQ(WidgetStackOrder::restack(oneLevel, {"T", "A", "B", "C"}),
              (std::vector{below("C", "T"), above("B", "C"), above("A", "B")}));

    const std::vector<Window> twoLevels = {{"T", 3}, {"A", 0}, {"B", 3}, {"C", 0}};
    // Level 3 holds T and B, level 0 holds A and C, so each level uses its own front window as
    // reference.
    EXPECT_EQ(WidgetStackOrder::restack(twoLevels, {"T", "A", "B", "C"}),
              (std::vector{below("C", "A"), below("B", "T")}));
    EXPECT_EQ(WidgetStackOrder::restack({}, {"T"}), std::vector<Placement>{});
}

TEST(WidgetWindowOrdering, PlacesAgainstTheNearestWindowThatStays) {
    namespace Ordering = WidgetWindowOrdering;
    const Window p{"P", 0}, x{"X", 0}, q{"Q", 0}, other{"O", 5};
    // One call and its expected plan. An empty `present` leaves the levels of `ordered` in force
    // and rules no window out.
    struct Case {
        const char* name;
        std::vector<Window> ordered;
        std::set<std::string> moving;
        std::vector<Window> anchors;
        std::vector<Window> present;
        std::vector<Placement> plan;
    };
    // A reference behind the window is preferred, then one in front; with neither at the same
    // level, the window goes below all.
    const Case cases[] = {
        {"between two anchors", {p, x, q}, {"X"}, {p, q}, {}, {above("X", "Q")}},
        {"no anchor behind", {p, x, q}, {"X"}, {p}, {}, {below("X", "P")}},
        {"no anchor of its level", {other, x}, {"X"}, {other}, {}, {belowAll("X")}},
        {"a placed window is a reference",
         {p, x, q},
         {"X", "Q"},
         {p},
         {},
         {below("Q", "P"), above("X", "Q")}},
        {"an anchor is never moved", {p, x}, {"X", "P"}, {p}, {}, {below("X", "P")}},
        {"moving windows that are not ordered get nothing", {p}, {"X"}, {p}, {}, {}},
        // Present: X's level there is 5, where O stays; Q is missing, so neither placed nor a reference.
        {"present levels count",
         {p, x, q, other},
         {"X", "Q"},
         {other, p},
         {{"X", 5}, {"P", 0}, {"O", 5}},
         {above("X", "O")}},
        {"a window missing from present is no reference",
         {p, x, q},
         {"X"},
         {p, q},
         {{"X", 0}, {"P", 0}},
         {below("X", "P")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Ordering::placements(c.ordered, c.moving, c.anchors, c.present), c.plan) << c.name;
}

TEST(WidgetStackOrder, OrdersSomeWindowsAmongTheVisibleOnes) {
    // N is new, so frontmost; the visible windows that do not move are the anchors.
    const std::vector<Window> windows = {{"A", 0}, {"B", 0}, {"N", 0}};
    // N is missing from the saved order, so it ranks first and lands above A, the nearest window
    // behind it.
    EXPECT_EQ(WidgetStackOrder::placements({"N"}, {{"A", 0}, {"B", 0}}, windows, {"A", "B"}),
              (std::vector{above("N", "A")}));
    // Both visible windows move and N is not among the visible ones, which leaves no anchor. B
    // therefore goes below all, and A then above B.
    EXPECT_EQ(WidgetStackOrder::placements({"B", "A"}, {{"A", 0}, {"B", 0}}, windows, {"A", "B"}),
              (std::vector{belowAll("B"), above("A", "B")}));
}

} // namespace
} // namespace lyrewave::test
