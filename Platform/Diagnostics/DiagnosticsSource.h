#pragma once

#include "Platform/Base/Bytes.h"
#include "Platform/Base/Subscription.h"

#include <functional>
#include <memory>
#include <vector>

namespace lyrewave {

/// Where a program's metric and diagnostic payloads come from. The system has no such service, so the
/// program feeds it: whatever measures the program or catches its crashes and hangs delivers the JSON of
/// each payload here, and every subscriber receives each delivery once, on the delivering thread.
///
/// Subscribing and delivering are safe on any thread. A subscriber must not subscribe or unsubscribe from
/// within its own callback.
class DiagnosticsSource {
public:
    struct Subscriber {
        std::function<void(const std::vector<Bytes>& payloads)> metricPayloads;
        std::function<void(const std::vector<Bytes>& payloads)> diagnosticPayloads;
    };

    /// The one source of the process.
    [[nodiscard]] static DiagnosticsSource& shared();

    DiagnosticsSource();
    ~DiagnosticsSource();
    DiagnosticsSource(const DiagnosticsSource&) = delete;
    DiagnosticsSource& operator=(const DiagnosticsSource&) = delete;

    /// Receives deliveries until the subscription ends; once it has ended, no callback is running.
    [[nodiscard]] Subscription subscribe(Subscriber subscriber);

    void deliverMetricPayloads(const std::vector<Bytes>& payloads);
    void deliverDiagnosticPayloads(const std::vector<Bytes>& payloads);

    [[nodiscard]] std::size_t subscriberCount() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

} // namespace lyrewave
