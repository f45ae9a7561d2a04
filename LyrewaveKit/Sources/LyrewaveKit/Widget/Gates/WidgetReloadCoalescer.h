#pragma once

#include "Platform/Base/Date.h"

#include <optional>
#include <variant>

namespace lyrewave {

/// Turns a burst of reload requests into one reload: once the requests have been quiet for 1.25 s, and at
/// the latest 3 s after the burst's first. Holds no clock: the caller says what time it is. Owned by one
/// thread.
class WidgetReloadCoalescer {
public:
    static constexpr double quietPeriod = 1.25;
    static constexpr double maximumDelay = 3.0;

    struct PollResult {
        struct Wait {
            double seconds = 0;
            bool operator==(const Wait&) const = default;
        };
        struct Idle {
            bool operator==(const Idle&) const = default;
        };
        struct Fire {
            bool operator==(const Fire&) const = default;
        };
        std::variant<Wait, Idle, Fire> value;

        [[nodiscard]] static PollResult wait(double seconds) { return {Wait{seconds}}; }
        [[nodiscard]] static PollResult idle() { return {Idle{}}; }
        [[nodiscard]] static PollResult fire() { return {Fire{}}; }

        bool operator==(const PollResult&) const = default;
    };

    /// Records a request; the seconds until the reload fires, never negative.
    double request(Date now);

    /// `fire` once the deadline has come, which ends the burst.
    [[nodiscard]] PollResult poll(Date now);

private:
    std::optional<Date> firstRequestAt_;
    std::optional<Date> deadline_;
};

} // namespace lyrewave
