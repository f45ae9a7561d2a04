#pragma once

#include "Platform/Base/Date.h"

#include <optional>

namespace lyrewave {

/// Keeps a helper down after the user quit it, until its gate has been seen closed for a while and then
/// open again, or closes for good.
class HelperUserQuitHold {
public:
    /// For the supervisor, before it sends a quit notice again.
    static constexpr double quitResendDelay = 1.0;

    explicit HelperUserQuitHold(double settleInterval) : settleInterval_(settleInterval) {}

    [[nodiscard]] double settleInterval() const { return settleInterval_; }
    [[nodiscard]] bool isHolding() const { return isHolding_; }
    /// Since when the gate has been reported closed, measured from the first such report.
    [[nodiscard]] std::optional<Date> closedSince() const { return closedSince_; }

    void userQuit();

    /// A report of the gate's position. An open gate ends the hold only once it had been closed for at least
    /// the settle interval; after a shorter closed period it only restarts the measurement. `immediately`
    /// with a closed gate ends the hold at once.
    void gate(bool open, Date at, bool immediately);

private:
    double settleInterval_;
    bool isHolding_ = false;
    std::optional<Date> closedSince_;
};

} // namespace lyrewave
