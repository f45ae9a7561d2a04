/*
 * Joins the wish to collect, a collector that listens to the source, and the store that takes its
 * payloads. The constructor only works out the wish; `setCollectionEnabled` records it and then
 * starts or ends a collector to match. Payloads go from the source through the collector's
 * handlers to the store, while status and export ask the last store made. Where both locks are
 * needed, `changing_` is taken before `mutex_`, which guards only short accesses to the fields.
 */
#include "LyrewaveKit/Diagnostics/DiagnosticsCollection.h"

#include "LyrewaveKit/Diagnostics/DiagnosticsPolicy.h"
#include "Platform/Log/Logger.h"

namespace lyrewave {
namespace {

constexpr Logger logger("LyrewaveKit", "Diagnostics");
constexpr Logger collectorLogger("LyrewaveKit", "MetricKitCollector");

} // namespace

/// Feeds one store for as long as it lives.
class DiagnosticsCollection::Collector {
public:
    Collector(std::shared_ptr<DiagnosticsStore> store, DiagnosticsSource& source)
        : store_(std::move(store)),
          subscription_(source.subscribe(
              {.metricPayloads = [this](const auto& payloads) { receive(payloads, true); },
               .diagnosticPayloads = [this](const auto& payloads) { receive(payloads, false); }})) {}

private:
    void receive(const std::vector<Bytes>& payloads, bool isMetric) const {
        if (isMetric)
            collectorLogger.info("Received %ld metric payload(s)", payloads.size());
        else
            collectorLogger.info("Received %ld diagnostic payload(s)", payloads.size());
        // Each payload has its own try block, so one that the store refuses does not cost the rest
        // of the delivery.
        for (const Bytes& payload : payloads) {
            try {
                if (isMetric)
                    store_->appendMetricPayload(payload, Date::now());
                else
                    store_->appendDiagnosticPayload(payload, Date::now());
            } catch (const std::exception& error) {
                if (isMetric)
                    collectorLogger.error("Failed to append metric payload: %s", error);
                else
                    collectorLogger.error("Failed to append diagnostic payload: %s", error);
            }
        }
    }

    std::shared_ptr<DiagnosticsStore> store_;
    // Declared after `store_`, so that it begins once the store is set and ends before the store
    // is released: its handlers use both this object and the store.
    Subscription subscription_;
};

DiagnosticsCollection::DiagnosticsCollection(Environment environment) : environment_(std::move(environment)) {
    // Anything but a Boolean counts as no choice.
    const std::optional<bool> stored =
        environment_.defaults ? environment_.defaults->boolean(DiagnosticsPolicy::collectionEnabledKey)
                              : std::nullopt;
    enabled_ = DiagnosticsPolicy::collectionEnabled(environment_.channel, stored.value_or(false));
}

// Defined here because destroying `collector_` needs the complete `Collector` type, which the
// header only declares.
DiagnosticsCollection::~DiagnosticsCollection() = default;

void DiagnosticsCollection::setCollectionEnabled(bool value) {
    // Held for the whole call, so that a second caller waits until the start or stop is finished.
    const std::lock_guard changing(changing_);
    {
        const std::lock_guard guard(mutex_);
        enabled_ = value;
    }
    if (DiagnosticsPolicy::persistsUserChoice(environment_.channel) && environment_.defaults)
        environment_.defaults->set(DiagnosticsPolicy::collectionEnabledKey, value);

    // The answer still holds after `mutex_` is released, since `collector_` changes only under
    // `changing_` as well. Asking for the state already reached then does nothing more.
    const bool collecting = [&] {
        const std::lock_guard guard(mutex_);
        return collector_ != nullptr;
    }();
    if (value && !collecting) {
        Path support;
        try {
            support = environment_.applicationSupport();
        } catch (const std::exception&) {
            // The wish stays recorded, and as no collector was set, a later call with true tries
            // the start again.
            logger.error("Failed to create diagnostics directory");
            return;
        }
        auto store = std::make_shared<DiagnosticsStore>(support / "Lyrewave" / "Diagnostics");
        // Subscribes before the fields are set and without holding `mutex_`. The source must not
        // be null by now.
        auto collector = std::make_unique<Collector>(store, *environment_.source);
        {
            const std::lock_guard guard(mutex_);
            store_ = std::move(store);
            collector_ = std::move(collector);
        }
        logger.info("MetricKit collection enabled");
    } else if (!value && collecting) {
        std::unique_ptr<Collector> stopped;
        {
            const std::lock_guard guard(mutex_);
            stopped = std::move(collector_);
        }
        // Ending the subscription waits for a delivery under way, so it happens outside the lock.
        stopped.reset();
        logger.info("MetricKit collection disabled");
    }
}

bool DiagnosticsCollection::collectionEnabled() const {
    const std::lock_guard guard(mutex_);
    return enabled_;
}

DiagnosticsStatus DiagnosticsCollection::currentStatus() const {
    // The copied pointer keeps the store alive even if a restart replaces it, and lets the file
    // work run without `mutex_`.
    const auto store = [&] {
        const std::lock_guard guard(mutex_);
        return store_;
    }();
    return store ? store->currentStatus() : DiagnosticsStatus::empty;
}

std::optional<Path> DiagnosticsCollection::exportDiagnostics() const {
    const auto store = [&] {
        const std::lock_guard guard(mutex_);
        return store_;
    }();
    if (!store)
        return std::nullopt;
    try {
        return store->exportReport();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace lyrewave
