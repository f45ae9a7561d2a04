#include "LyrewaveKit/Widget/Data/WidgetCommandSender.h"

#include "LyrewaveKit/MessagePort/MessagePortSecret.h"
#include "LyrewaveKit/MessagePort/MessagePortWire.h"
#include "LyrewaveKit/MessagePort/PortServer.h"
#include "LyrewaveKit/Widget/Data/WidgetMessages.h"
#include "Platform/Log/Logger.h"
#include "Platform/MessagePort/RemoteMessagePort.h"
#include "Platform/MessagePort/SendStatus.h"

namespace lyrewave::WidgetCommandSender {
namespace {

constexpr Logger logger("pl.brindlemoss.Lyrewave", "WidgetCommandSender");

} // namespace

void send(LyrewaveAction action) {
    const long raw = static_cast<long>(rawValue(action));
    const std::unique_ptr<RemoteMessagePort> port = RemoteMessagePort::connect(PortServer::portName);
    if (!port) {
        logger.error("Cannot reach main app message port for action %ld", raw);
        return;
    }
    const std::optional<Bytes> secret = MessagePortSecret::current();
    const Bytes payload{WidgetMessages::command.write(action)};
    const std::optional<Bytes> frame = secret ? MessagePortWire::seal(payload, *secret) : std::nullopt;
    if (!frame) {
        logger.error("Cannot read IPC connection secret for action %ld (App Group container unreadable)",
                     raw);
        return;
    }
    const RemoteMessagePort::Result result = port->send(rawValue(WidgetMessages::command.type), *frame,
                                                        WidgetMessages::command.sendTimeout, std::nullopt);
    if (result.status != SendStatus::success)
        logger.error("Send failed (status %d) for action %ld", result.status, raw);
}

} // namespace lyrewave::WidgetCommandSender
