#pragma once

#include "Platform/Async/Instant.h"
#include "Platform/Base/Bytes.h"
#include "Platform/Base/FileDescriptor.h"
#include "Platform/Files/FileError.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace lyrewave {

/// The serving end of a named port. It holds the name from `open` until it is destroyed, through a lock
/// that the kernel releases when the process dies, so a killed holder never keeps a name.
///
/// `serve` handles many connections, one message at a time. A connection that stalls in the middle of a
/// message, sends more than the framing allows, or leaves its reply unread, holds up no other; it is
/// closed once it has made no progress for `stallLimit`. Connections are read in turn, so that one that
/// sends without pause waits for the others; when all of them together hold more of unfinished requests
/// than a fixed limit, the one that holds the most is closed. Connections of other users are refused.
class LocalMessagePort {
public:
    /// Gives the reply to a request, or nothing. It runs on the thread of `serve`; what it returns for a
    /// message that wants no reply is dropped. An exception counts as nothing.
    using Handler = std::function<std::optional<Bytes>(std::int32_t identifier, ByteView data)>;

    static constexpr Duration defaultStallLimit = 30s;

    /// Claims the name and listens. Nothing when another process holds the name, or the port cannot be made
    /// (which is logged).
    [[nodiscard]] static std::unique_ptr<LocalMessagePort> open(std::string_view name, Handler handler,
                                                                Duration stallLimit = defaultStallLimit);

    LocalMessagePort(const LocalMessagePort&) = delete;
    LocalMessagePort& operator=(const LocalMessagePort&) = delete;
    /// Closes every connection and frees the name.
    ~LocalMessagePort();

    /// Serves on the calling thread until `stop`. Waits without a time-out while nothing is under way.
    void serve();

    /// Makes `serve` return after the message that it handles now, or at once when it has not begun. Safe on
    /// any thread.
    void stop();

    [[nodiscard]] const std::string& name() const { return name_; }

private:
    LocalMessagePort(std::string name, Path socketPath, FileDescriptor lock, FileDescriptor listener,
                     Handler handler, Duration stallLimit);

    std::string name_;
    Path socketPath_;
    FileDescriptor lock_;
    FileDescriptor listener_;
    FileDescriptor wakeUp_;
    Handler handler_;
    Duration stallLimit_;
    std::atomic<bool> isStopped_ = false;
};

} // namespace lyrewave
