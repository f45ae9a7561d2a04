// Feeds any bytes to the message-port server's dispatcher, as a message of any type from either kind of
// port, with and without the right secret, and to every decoder of the port's wire: the stream framing, the
// reply header and each type that a registered message carries.
//
// Input: int32 identifier | one byte of choices (1: from a query port, 2: sealed with the secret) | data.

#include "LyrewaveKit/History/HistoryMessages.h"
#include "LyrewaveKit/KitMessages/KitMessages.h"
#include "LyrewaveKit/LastFm/LastFmMessages.h"
#include "LyrewaveKit/LockScreen/LockScreenMessages.h"
#include "LyrewaveKit/MessagePort/MainPortMessages.h"
#include "LyrewaveKit/MessagePort/MessagePortServer.h"
#include "LyrewaveKit/MessagePort/MessagePortWire.h"
#include "LyrewaveKit/Player/Model/XPCCodableHelpers.h"
#include "LyrewaveKit/Widget/Data/WidgetMessages.h"
#include "Platform/Async/Executor.h"
#include "Platform/MessagePort/MessageFraming.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

using namespace lyrewave;

const MessageRegistry* messages = nullptr;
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

    messages = new MessageRegistry(kitMessages());
    server = new MessagePortServer(*messages);
    server->handler(MainPortMessages::requestState).callback = [] {
        return std::optional(LyrewavePlayerState::empty());
    };
    server->handler(WidgetMessages::widgetData).callback = [] {
        return std::optional(
            WidgetPayload{.state = LyrewavePlayerState::empty(), .artwork = toBytes("widget")});
    };
    server->handler(MainPortMessages::performAction).callback = [](LyrewaveAction) {};
    server->handler(MainPortMessages::setVolume).callback = [](std::int64_t) {};
    server->handler(MainPortMessages::setRating).callback = [](std::int64_t) {};
    server->handler(LastFmMessages::query).callback =
        [](LastFmXPCRequest request) -> Task<LastFmXPCResponse> {
        co_return LastFmXPCResponse{.requestId = request.requestId};
    };
    server->handler(LastFmMessages::call).callback =
        [](LastFmCallRequest request) -> Task<LastFmPassthroughResponse> {
        co_return LastFmPassthroughResponse::success(request.requestId, toBytes(request.method));
    };
    server->handler(LastFmMessages::image).callback =
        [](LastFmImageRequest request) -> Task<LastFmPassthroughResponse> {
        co_return LastFmPassthroughResponse::success(request.requestId, toBytes(request.url));
    };
    server->handler(HistoryMessages::query).callback =
        [](HistoryXPCRequest request) -> Task<HistoryXPCResponse> {
        co_return HistoryXPCResponse::success(request.requestId, {});
    };
    server->handler(LockScreenMessages::hello).callback =
        [](LockScreenAddOnHello) -> Task<LockScreenAddOnConfiguration> {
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

    for (const MessageRegistry::Entry& entry : messages->entries())
        entry.decodeAll(payload);

    const Bytes frame = (choices & 2) != 0 ? *MessagePortWire::seal(Bytes(payload.begin(), payload.end()),
                                                                    *server->expectedSecret())
                                           : Bytes(payload.begin(), payload.end());
    static_cast<void>(server->handleMessage(identifier, frame, (choices & 1) != 0));
    // The commands that it handed to the main executor.
    MainQueue::runPending();
    return 0;
}
