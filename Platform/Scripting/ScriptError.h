#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace lyrewave {

/// The numbers that a failed script carries, as its callers know them.
namespace ScriptErrorNumber {
inline constexpr std::int64_t applicationNotRunning = -600;
inline constexpr std::int64_t eventNotPermitted = -1743;
inline constexpr std::int64_t eventTimedOut = -1712;
inline constexpr std::int64_t cannotHandle = -1708;
inline constexpr std::int64_t noSuchObject = -1728;
inline constexpr std::int64_t cannotCoerce = -1700;
inline constexpr std::int64_t syntaxError = -2740;
} // namespace ScriptErrorNumber

/// Why a script failed to load, compile or run: its number, when it has one, and a message. Its text, as
/// logs show it, is "{number = -1708; message = ...}".
class ScriptError : public std::runtime_error {
public:
    ScriptError(std::optional<std::int64_t> number, std::string message);

    [[nodiscard]] const std::optional<std::int64_t>& number() const { return number_; }
    [[nodiscard]] const std::string& message() const { return message_; }

private:
    std::optional<std::int64_t> number_;
    std::string message_;
};

} // namespace lyrewave
