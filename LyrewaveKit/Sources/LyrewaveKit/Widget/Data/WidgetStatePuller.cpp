#include "LyrewaveKit/Widget/Data/WidgetStatePuller.h"

#include "LyrewaveKit/MessagePort/MessagePortSecret.h"
#include "LyrewaveKit/MessagePort/MessagePortWire.h"
#include "LyrewaveKit/MessagePort/PortServer.h"
#include "LyrewaveKit/Widget/Data/WidgetMessages.h"
#include "Platform/Log/Logger.h"
#include "Platform/MessagePort/RemoteMessagePort.h"
#include "Platform/MessagePort/SendStatus.h"

#include <utility>

namespace lyrewave::WidgetStatePuller {
namespace {

constexpr Logger logger("pl.brindlemoss.Lyrewave", "WidgetStatePuller");

/// The waits of the pull of that type: 1 s to send, 2 s for the answer.
std::pair<Duration, Duration> timeouts(MessageType type) {
    if (type == WidgetMessages::statePull.type)
        return {WidgetMessages::statePull.sendTimeout, WidgetMessages::statePull.receiveTimeout};
    return {WidgetMessages::widgetData.sendTimeout, WidgetMessages::widgetData.receiveTimeout};
}

} // namespace

std::optional<Bytes> request(MessageType type) {
    const std::int32_t identifier = rawValue(type);
    const std::unique_ptr<RemoteMessagePort> port = RemoteMessagePort::connect(PortServer::portName);
    if (!port) {
        logger.error("%d: port unreachable (app not running or mach-lookup denied)", identifier);
        return std::nullopt;
    }
    // The port closes with `port` on every way out.
    const std::optional<Bytes> secret = MessagePortSecret::current();
    const std::optional<Bytes> frame = secret ? MessagePortWire::seal(std::nullopt, *secret) : std::nullopt;
    if (!frame) {
        logger.error("%d: IPC connection secret unavailable (App Group container unreadable)", identifier);
        return std::nullopt;
    }
    const auto [sendTimeout, receiveTimeout] = timeouts(type);
    RemoteMessagePort::Result result = port->send(identifier, *frame, sendTimeout, receiveTimeout);
    if (result.status != SendStatus::success) {
        logger.error("send failed for %d, status %d", identifier, result.status);
        return std::nullopt;
    }
    if (!result.reply || result.reply->empty()) {
        logger.error("empty reply for %d", identifier);
        return std::nullopt;
    }
    return std::move(result.reply);
}

std::optional<WidgetPayload> fetchPayload() {
    const std::optional<Bytes> reply = request(WidgetMessages::widgetData.type);
    if (!reply)
        return std::nullopt;
    std::optional<WidgetPayload> payload = WidgetMessages::widgetData.read(*reply);
    if (!payload)
        logger.error("requestWidgetData: undecodable reply");
    return payload;
}

std::optional<LyrewavePlayerState> fetchState() {
    const std::optional<Bytes> reply = request(WidgetMessages::statePull.type);
    return reply ? WidgetMessages::statePull.read(*reply) : std::nullopt;
}

} // namespace lyrewave::WidgetStatePuller
