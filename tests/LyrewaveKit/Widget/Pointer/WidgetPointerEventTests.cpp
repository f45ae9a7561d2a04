/*
 * Covers the way of a pointer event from a screen point to the script that the page runs. Points
 * are mapped into page coordinates counted from the top, the coalescer limits moves to one per
 * thirtieth of a second, and an event writes itself as a script call. Time is passed in as
 * seconds, so no test has to wait.
 */
#include "LyrewaveKit/Widget/Pointer/WidgetPageCoordinates.h"
#include "LyrewaveKit/Widget/Pointer/WidgetPointerCoalescer.h"
#include "LyrewaveKit/Widget/Pointer/WidgetPointerTracking.h"

#include <gmock/gmock.h>

#include <cmath>

namespace lyrewave {
namespace {

using namespace WidgetPointerEventCase;
using Coalescer = WidgetPointerCoalescer;

WidgetPointerEvent move(std::int64_t x, std::int64_t y) {
    return Move{{x, y}};
}

TEST(WidgetPointerCoalescer, SpacesMovesAndDeliversTheLatestAfterABurst) {
    Coalescer coalescer;
    EXPECT_EQ(coalescer.offer(move(1, 1), 0.000), Coalescer::Decision(Coalescer::Send{move(1, 1)}));
    // The second move is held until the absolute time 0 + 1/30. The third replaces it and needs no
    // new timer, so fire delivers (3, 3).
    EXPECT_EQ(coalescer.offer(move(2, 2), 0.010), Coalescer::Decision(Coalescer::Wait{1.0 / 30}));
    EXPECT_EQ(coalescer.offer(move(3, 3), 0.020), Coalescer::Decision(Coalescer::Nothing{}));
    EXPECT_EQ(coalescer.fire(1.0 / 30), move(3, 3));
    EXPECT_EQ(coalescer.fire(0.05), std::nullopt);
    EXPECT_EQ(coalescer.offer(move(3, 3), 10), Coalescer::Decision(Coalescer::Nothing{})) << "a repeat";

    // A leave goes at once and drops the held move; a second leave is nothing.
    EXPECT_EQ(coalescer.offer(move(4, 4), 10.01), Coalescer::Decision(Coalescer::Send{move(4, 4)}));
    EXPECT_EQ(coalescer.offer(move(5, 5), 10.02), Coalescer::Decision(Coalescer::Wait{10.01 + 1.0 / 30}));
    EXPECT_EQ(coalescer.offer(Leave{}, 10.03), Coalescer::Decision(Coalescer::Send{Leave{}}));
    EXPECT_EQ(coalescer.fire(10.05), std::nullopt);
    EXPECT_EQ(coalescer.offer(Leave{}, 10.06), Coalescer::Decision(Coalescer::Nothing{}));
    // After a leave the last point is news again.
    EXPECT_EQ(coalescer.offer(move(4, 4), 20), Coalescer::Decision(Coalescer::Send{move(4, 4)}));

    // A reset forgets a held move but not the time of the last send, so the next move waits until
    // 20 + 1/30.
    coalescer.reset();
    EXPECT_EQ(coalescer.offer(move(5, 5), 20.01), Coalescer::Decision(Coalescer::Wait{20 + 1.0 / 30}))
        << "the time of the last move survives a reset";
    // With no move sent before, there is nothing to leave.
    EXPECT_EQ(Coalescer().offer(Leave{}, 0), Coalescer::Decision(Coalescer::Nothing{}));
}

TEST(WidgetPointerTracking, MapsScreenPointsIntoTheViewHalfOpen) {
    const Rect window{100, 100, 200, 150};
    const Rect view{0, 0, 100.5, 150};
    // The window's top is at 250, so 249.5 gives y 0.5, rounded down to 0. A point on the bottom
    // edge would give 150, one past the last row, and is held at 149. The view is 100.5 wide, so
    // 100.4 is inside and 100.5 is not.
    const std::pair<Point, std::optional<WidgetPagePoint>> cases[] = {
        {{100, 249.5}, WidgetPagePoint{0, 0}},
        {{150.7, 200}, WidgetPagePoint{50, 50}},
        {{200.4, 100}, WidgetPagePoint{100, 150 - 1}},
        {{200.5, 200}, std::nullopt},
        {{150, 250}, std::nullopt},
        {{99.9, 200}, std::nullopt},
        {{NAN, 200}, std::nullopt},
    };
    for (const auto& [point, expected] : cases)
        EXPECT_EQ(WidgetPointerTracking::pagePoint(point, window, view), expected)
            << point.x << ", " << point.y;
    EXPECT_EQ(WidgetPointerTracking::pagePoint({150, 200}, {NAN, 0, 1, 1}, view), std::nullopt);

    // The flag tells whether y already runs downward: 30 - 10 = 20 if so, otherwise 10 + 50 - 30 =
    // 30.
    EXPECT_EQ(WidgetPageCoordinates::pagePoint({15, 30}, {5, 10, 100, 50}, true), (Point{10, 20}));
    EXPECT_EQ(WidgetPageCoordinates::pagePoint({15, 30}, {5, 10, 100, 50}, false), (Point{10, 30}));
}

TEST(WidgetPointerEvent, WritesItsScriptInDecimal) {
    EXPECT_EQ(move(-3, 7).script(), "window.Lyrewave && window.Lyrewave._emit('pointermove', {x: -3, y: 7})");
    EXPECT_EQ(WidgetPointerEvent(Leave{}).script(),
              "window.Lyrewave && window.Lyrewave._emit('pointerleave')");
}

} // namespace
} // namespace lyrewave
