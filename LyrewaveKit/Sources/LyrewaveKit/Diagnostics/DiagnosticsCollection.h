#pragma once

#include "LyrewaveKit/Diagnostics/DiagnosticsStore.h"
#include "LyrewaveKit/Family/BuildChannel/BuildChannel.h"
#include "Platform/Defaults/Defaults.h"
#include "Platform/Diagnostics/DiagnosticsSource.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace lyrewave {

/// Turns collection on and off by the channel's rule and the user's choice, and while it runs hands every
/// payload of the source to a store in "Lyrewave/Diagnostics" under the Application Support folder.
///
/// Starting only records that collection is wanted: it runs from the first `setCollectionEnabled(true)`.
/// Each start makes a new store over the same files, and the last one stays for status and exports
/// after a stop. Safe on any thread; at most one collector is subscribed at any time.
class DiagnosticsCollection {
public:
    struct Environment {
        BuildChannel channel = BuildChannel::release;
        /// Where the user's choice is kept; without one, nothing is kept.
        std::optional<Defaults> defaults;
        /// The Application Support folder, made when missing; throws `FileError` when it cannot be.
        std::function<Path()> applicationSupport;
        DiagnosticsSource* source = nullptr;
    };

    explicit DiagnosticsCollection(Environment environment);
    ~DiagnosticsCollection();
    DiagnosticsCollection(const DiagnosticsCollection&) = delete;
    DiagnosticsCollection& operator=(const DiagnosticsCollection&) = delete;

    void setCollectionEnabled(bool value);
    [[nodiscard]] bool collectionEnabled() const;
    /// The store's, or empty before the first start.
    [[nodiscard]] DiagnosticsStatus currentStatus() const;
    /// Nothing before the first start or when the export fails.
    [[nodiscard]] std::optional<Path> exportDiagnostics() const;

private:
    class Collector;

    Environment environment_;
    /// Makes the check for a collector and its start one step.
    std::mutex changing_;
    mutable std::mutex mutex_;
    std::unique_ptr<Collector> collector_;
    std::shared_ptr<DiagnosticsStore> store_;
    bool enabled_ = false;
};

} // namespace lyrewave
