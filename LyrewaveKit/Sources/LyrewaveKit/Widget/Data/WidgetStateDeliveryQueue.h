#pragma once

#include <cstdint>
#include <optional>
#include <utility>

namespace lyrewave {

/// Keeps a page from being flooded: one delivery at a time, and of the values that come meanwhile only the
/// newest waits. Owned by the thread that drives the page.
///
/// `submit` a value; when it gives one, read `generation()`, deliver it, and once that delivery has
/// finished call `complete` with the generation read before; deliver what that gives the same way. Call
/// `reset` whenever the page's document is replaced: completions of older deliveries are then ignored.
template <class Value>
class WidgetStateDeliveryQueue {
public:
    /// The value to deliver now, or nothing when a delivery is under way (the value then waits, in place
    /// of any that waited before).
    [[nodiscard]] std::optional<Value> submit(Value value) {
        if (isInFlight_) {
            pending_ = std::move(value);
            return std::nullopt;
        }
        isInFlight_ = true;
        return value;
    }

    /// The value that waited, to deliver next; nothing when none did, or for a delivery of an older
    /// document.
    [[nodiscard]] std::optional<Value> complete(std::uint64_t generation) {
        if (generation != generation_ || !isInFlight_)
            return std::nullopt;
        if (!pending_) {
            isInFlight_ = false;
            return std::nullopt;
        }
        return std::exchange(pending_, std::nullopt);
    }

    /// The new generation: the old one plus 1, wrapping to 0.
    std::uint64_t reset() {
        ++generation_;
        isInFlight_ = false;
        pending_.reset();
        return generation_;
    }

    [[nodiscard]] std::uint64_t generation() const { return generation_; }
    [[nodiscard]] bool isInFlight() const { return isInFlight_; }

    /// For a queue that continues the numbering of another.
    explicit WidgetStateDeliveryQueue(std::uint64_t generation = 0) : generation_(generation) {}

private:
    std::uint64_t generation_;
    bool isInFlight_ = false;
    std::optional<Value> pending_;
};

} // namespace lyrewave
