#pragma once

#include "Platform/Base/Date.h"

#include <optional>

namespace lyrewave {

/// The time after the user session announced its end, in which a helper's exit is expected.
class HelperSessionEndGrace {
public:
    static constexpr double window = 60.0;

    [[nodiscard]] std::optional<Date> since() const { return since_; }

    void sessionEnding(Date at) { since_ = at; }

    /// True for less than `window` after the announcement.
    [[nodiscard]] bool isActive(Date at) const { return since_ && at - *since_ < window; }

private:
    std::optional<Date> since_;
};

} // namespace lyrewave
