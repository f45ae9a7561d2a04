/*
 * Connects the add-on to installers through notices, reaching the notification centre only through
 * the functions in `Center`. `start` registers two handlers and keeps their tokens; a filled
 * `tokens_` is also the mark of being started. Both a status request and a change of connection
 * end in `postStatus`, which sends the flag and the version together.
 */
#include "AddOnKit/InstallerSignals/InstallerSignals.h"

#include "AddOnKit/Log/AddOnLog.h"
#include "AddOnShared/AddOnSignals.h"
#include "Platform/Desktop/Bus/DistributedNotifications.h"

namespace lyrewave {

InstallerSignals::Center InstallerSignals::Center::live() {
    return {
        .post = [](std::string_view name,
                   const NotificationInfo& userInfo) { DistributedNotifications::post(name, userInfo); },
        .observe =
            [](std::string_view name, std::function<void(const NotificationInfo&)> handler) {
                return DistributedNotifications::observe(name, std::move(handler));
            },
        .remove = [](Subscription token) { token.reset(); },
    };
}

InstallerSignals::InstallerSignals(std::string version, Center center, std::function<void()> quit)
    : version_(std::move(version)),
      center_(std::move(center)),
      quit_(std::move(quit)),
      log_(AddOnLog::logger("app")) {}

void InstallerSignals::start() {
    // A second start would register the handlers twice, and each request would then be answered
    // twice.
    if (!tokens_.empty())
        return;
    tokens_.push_back(
        center_.observe(AddOnSignals::statusRequest,
                        lifetime_.guard([this](const NotificationInfo&) { answerStatusRequest(); })));
    // With an empty `quit_` the request is logged and nothing else happens.
    tokens_.push_back(center_.observe(AddOnSignals::quit, lifetime_.guard([this](const NotificationInfo&) {
        log_.notice("installer: asked to quit");
        if (quit_)
            quit_();
    })));
}

void InstallerSignals::stop() {
    // The exchange empties the member before the first token is removed, so the object already
    // counts as stopped during the removals.
    for (Subscription& token : std::exchange(tokens_, {}))
        center_.remove(std::move(token));
}

void InstallerSignals::setConnected(bool isConnected) {
    if (isConnected == isConnected_)
        return;
    // Kept before the check for being started: `setConnected(true)` ahead of `start` posts
    // nothing, but the first status request is then answered with true.
    isConnected_ = isConnected;
    if (tokens_.empty())
        return;
    log_.info("installer: connected %{bool}d; posting the status", isConnected_);
    postStatus();
}

void InstallerSignals::answerStatusRequest() {
    log_.info("installer: status requested; connected %{bool}d", isConnected_);
    postStatus();
}

void InstallerSignals::postStatus() {
    center_.post(AddOnSignals::status, {{std::string(AddOnSignals::connectedKey), isConnected_},
                                        {std::string(AddOnSignals::versionKey), version_}});
}

} // namespace lyrewave
