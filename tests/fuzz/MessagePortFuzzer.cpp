// Feeds any bytes to the message-port server's dispatcher, as a message of any type from either kind of
// port, with and without the right secret, and to every decoder of the port's wire: the stream framing, the
// reply header and each type that a message of the server's table carries.
//
// Input: int32 identifier | one byte of choices (1: from a query port, 2: sealed with the secret) | data.

#include "LyrewaveKit/KitMessages/MessagePortServer.h"
#include "LyrewaveKit/MessagePort/MessagePortWire.h"
#include "LyrewaveKit/Widget/Data/WidgetMessages.h"
#include "Platform/Async/Executor.h"
#include "Platform/MessagePort/MessageFraming.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

using namespace lyrewave;

MessagePortServer* server = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A home of its own, for the secret and the ports, below `$TMPDIR`.
    const char* temporary = std::getenv("TMPDIR");
    std::string folder = std::string(temporary && *temporary ? temporary : "/tmp") + "/lyrewave-fuzz.XXXXXX";
    if (!::mkdtemp(folder.data()))
        std::abort();
    for (const char* variable : {"HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"})
        ::setenv(variable, folder.c_str(), 1);
    ::setenv("LYREWAVE_LOG_FILE", "/dev/null", 1);

    server = new MessagePortServer;
    server->onStateRequested = [] { return std::optional(LyrewavePlayerState::empty()); };
    server->onWidgetDataRequested = [] {
        return WidgetMessages::widgetData.write(
            WidgetPayload{.state = LyrewavePlayerState::empty(), .artwork = toBytes("widget")});
    };
    server->onActionReceived = [](LyrewaveAction) {};
    server->onVolumeChangeReceived = [](std::int64_t) {};
    server->onRatingChangeReceived = [](std::int64_t) {};
    server->onLastFmQueryReceived = [](LastFmXPCRequest request) -> Task<LastFmXPCResponse> {
        co_return LastFmXPCResponse{.requestId = request.requestId};
    };
    server->onLastFmCallReceived = [](LastFmCallRequest request) -> Task<LastFmPassthroughResponse> {
        co_return LastFmPassthroughResponse::success(request.requestId, toBytes(request.method));
    };
    server->onLastFmImageReceived = [](LastFmImageRequest request) -> Task<LastFmPassthroughResponse> {
        co_return LastFmPassthroughResponse::success(request.requestId, toBytes(request.url));
    };
    server->onHistoryQueryReceived = [](HistoryXPCRequest request) -> Task<HistoryXPCResponse> {
        co_return HistoryXPCResponse::success(request.requestId, {});
    };
    server->onLockScreenHelloReceived = [](LockScreenAddOnHello) -> Task<LockScreenAddOnConfiguration> {
        co_return LockScreenAddOnConfiguration{.isEnabled = true};
    };
    server->start();
    if (!server->expectedSecret())
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ByteView input(data, size);

    // The stream, cut anywhere.
    MessageFraming::RequestReader reader;
    try {
        for (std::size_t begin = 0; begin < size; begin += 7) {
            reader.append(input.subspan(begin, std::min<std::size_t>(7, size - begin)));
            while (reader.next()) {
            }
        }
    } catch (const MessageFraming::ProtocolError&) {
        // A connection that broke the framing is closed.
    }
    if (size >= MessageFraming::replyHeaderSize) {
        try {
            static_cast<void>(
                MessageFraming::readReplyHeader(input.first<MessageFraming::replyHeaderSize>()));
        } catch (const MessageFraming::ProtocolError&) {
        }
    }

    if (size < 5)
        return 0;
    std::int32_t identifier = 0;
    std::memcpy(&identifier, data, sizeof identifier);
    const std::uint8_t choices = data[4];
    const ByteView payload = input.subspan(5);

    for (const auto& [type, message] : server->servedMessages())
        message->decodeAll(payload);

    const Bytes frame = (choices & 2) != 0 ? *MessagePortWire::seal(Bytes(payload.begin(), payload.end()),
                                                                    *server->expectedSecret())
                                           : Bytes(payload.begin(), payload.end());
    static_cast<void>(server->handleMessage(identifier, frame, (choices & 1) != 0));
    // The commands that it handed to the main executor.
    MainQueue::runPending();
    return 0;
}
