#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace lyrewave {

/// Counts the failed builds of each widget's window. A failure less than 2 s after the widget's last
/// counted one is not counted. A widget whose count reaches `maxAttempts`, or that was put in quarantine,
/// is quarantined; only resetting the count lets the first kind out. Safe on any thread.
class WidgetBuildRetryGate {
public:
    static constexpr double failureDebounce = 2.0;

    explicit WidgetBuildRetryGate(std::int64_t maxAttempts) : maxAttempts_(maxAttempts) {}

    /// Whether the failure at `at` (seconds, on the caller's one clock) was counted.
    bool recordFailure(const std::string& id, double at);
    void resetFailures(const std::string& id);
    /// The explicit quarantine stays.
    void resetAllFailures();
    /// For the life of the gate.
    void quarantine(const std::string& id);
    [[nodiscard]] std::set<std::string> quarantinedIDs();

private:
    const std::int64_t maxAttempts_;
    std::mutex lock_;
    std::map<std::string, std::int64_t> failures_;
    std::map<std::string, double> lastCountedFailure_;
    std::set<std::string> quarantined_;
};

/// Removes one widget from a list of identifiers.
namespace WidgetQuarantinePolicy {

/// The list without every occurrence of `excluding`; as it is for none or the empty text.
[[nodiscard]] std::vector<std::string> ids(std::vector<std::string> ids,
                                           const std::optional<std::string>& excluding);

} // namespace WidgetQuarantinePolicy
} // namespace lyrewave
