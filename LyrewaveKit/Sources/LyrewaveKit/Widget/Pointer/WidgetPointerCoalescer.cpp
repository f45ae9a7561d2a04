/*
 * Decides for each pointer event whether it goes out now, waits or is dropped. offer holds at most
 * one move, the newest, and asks for one wake-up per held burst; fire then delivers that move.
 */
#include "WidgetPointerCoalescer.h"

namespace lyrewave {

using namespace WidgetPointerEventCase;

WidgetPointerCoalescer::Decision WidgetPointerCoalescer::offer(const WidgetPointerEvent& event, double now) {
    const auto* move = std::get_if<Move>(&event);
    if (!move) {
        pending.reset();
        // With nothing sent since a reset, or a leave sent last, the page has no pointer to lose.
        if (!lastSent || std::holds_alternative<Leave>(*lastSent))
            return Nothing{};
        lastSent = event;
        return Send{event};
    }
    if (lastSent && *lastSent == event) {
        pending.reset();
        return Nothing{};
    }
    // After a move sent at 0, one at 0.01 waits until 1/30.
    if (lastMoveAt && now - *lastMoveAt < minimumInterval) {
        const bool wasWaiting = pending.has_value();
        pending = move->point;
        if (wasWaiting)
            return Nothing{};
        return Wait{*lastMoveAt + minimumInterval};
    }
    lastSent = event;
    lastMoveAt = now;
    pending.reset();
    return Send{event};
}

std::optional<WidgetPointerEvent> WidgetPointerCoalescer::fire(double now) {
    if (!pending)
        return std::nullopt;
    const WidgetPointerEvent event = Move{*pending};
    pending.reset();
    if (lastSent && *lastSent == event)
        return std::nullopt;
    lastSent = event;
    lastMoveAt = now;
    return event;
}

void WidgetPointerCoalescer::reset() {
    lastSent.reset();
    pending.reset();
}

} // namespace lyrewave
