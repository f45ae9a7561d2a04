#pragma once

#include "Platform/Async/Lifetime.h"
#include "Platform/Base/Subscription.h"
#include "Platform/Desktop/Bus/NotificationInfo.h"
#include "Platform/Log/Logger.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lyrewave {

/// The add-on's side of the notices it exchanges with installers and other local tools: it answers a
/// status request, announces each change of its connection to the main app, and quits when asked.
/// Confined to the main thread.
class InstallerSignals {
public:
    /// The notification operations.
    struct Center {
        std::function<void(std::string_view name, const NotificationInfo& userInfo)> post;
        /// The subscription is the registration's token.
        std::function<Subscription(std::string_view name,
                                   std::function<void(const NotificationInfo&)> handler)>
            observe;
        std::function<void(Subscription token)> remove;

        /// The user's distributed notifications.
        [[nodiscard]] static Center live();
    };

    /// `version` is the add-on's, as every status notice carries it.
    InstallerSignals(std::string version, Center center, std::function<void()> quit);
    InstallerSignals(const InstallerSignals&) = delete;
    InstallerSignals& operator=(const InstallerSignals&) = delete;

    /// Observes the status request and the quit notice, once; after `stop`, afresh.
    void start();
    void stop();

    /// Announces a new flag while started; before that, only keeps it for later answers.
    void setConnected(bool isConnected);

    /// Posts the status, whether or not it changed.
    void answerStatusRequest();

    [[nodiscard]] bool isConnected() const { return isConnected_; }

private:
    void postStatus();

    bool isConnected_ = false;
    std::string version_;
    Center center_;
    std::function<void()> quit_;
    std::vector<Subscription> tokens_;
    Logger log_;
    Lifetime lifetime_;
};

} // namespace lyrewave
