#pragma once

#include "Platform/Base/Bytes.h"
#include "Platform/Base/DescribedError.h"
#include "Platform/Base/Enum.h"

#include <cstdint>
#include <exception>
#include <optional>
#include <string>

namespace lyrewave {

enum class HistoryQueryErrorCode { unavailable, invalidQuery, timeout, permissionDenied };

constexpr auto casesOf(HistoryQueryErrorCode) {
    using enum HistoryQueryErrorCode;
    return namedCases<HistoryQueryErrorCode>({{unavailable, "unavailable"},
                                              {invalidQuery, "invalidQuery"},
                                              {timeout, "timeout"},
                                              {permissionDenied, "permissionDenied"}});
}

/// A message-port payload, JSON over the Unix socket of docs/protocol.md (XPC is the family's word for its
/// inter-process messages).
/// The answer to a `HistoryXPCRequest`: a body and nothing else, or an error with its message. Readers
/// look at `error` first.
struct HistoryXPCResponse {
    std::string requestId;
    /// The encoded result record (`HistoryJSON`).
    std::optional<Bytes> body;
    std::optional<HistoryQueryErrorCode> error;
    /// Shown to the asker.
    std::optional<std::string> message;

    [[nodiscard]] static HistoryXPCResponse success(std::string requestId, Bytes body) {
        return {.requestId = std::move(requestId), .body = std::move(body)};
    }

    [[nodiscard]] static HistoryXPCResponse failure(std::string requestId, HistoryQueryErrorCode error,
                                                    std::string message) {
        return {.requestId = std::move(requestId), .error = error, .message = std::move(message)};
    }

    /// For a message-port send that returned `status` rather than 0.
    [[nodiscard]] static HistoryXPCResponse transportFailure(std::string requestId, std::int32_t status) {
        // -1 and -2 are the send's and the reply's time-outs.
        if (status == -1 || status == -2)
            return failure(std::move(requestId), HistoryQueryErrorCode::timeout,
                           "Lyrewave did not answer in time");
        return failure(std::move(requestId), HistoryQueryErrorCode::unavailable, "Lyrewave is not reachable");
    }

    static void codingFields(auto& field, auto& self) {
        field("requestId", self.requestId);
        field("body", self.body);
        field("error", self.error);
        field("message", self.message);
    }

    bool operator==(const HistoryXPCResponse&) const = default;
};

/// A failure that an answerer can throw and turn into a response.
class HistoryQueryFailure : public DescribedError<HistoryQueryErrorCode> {
public:
    /// The message is also its description.
    HistoryQueryFailure(HistoryQueryErrorCode code, std::string message)
        : DescribedError(code, message, message) {}

    [[nodiscard]] HistoryQueryErrorCode code() const { return kind(); }
    [[nodiscard]] const std::string& message() const { return detail(); }
};

} // namespace lyrewave
