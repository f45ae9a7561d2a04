#pragma once

#include "Platform/Log/LogFormat.h"

#include <type_traits>

namespace lyrewave {

/// `notice` is the default level, for ordinary events worth keeping.
enum class LogLevel { debug, info, notice, error, fault };

/// Writes lines to syslog from `info` upwards, or all of them to the file that `LYREWAVE_LOG_FILE` names.
///
/// A text argument shows only under `%{public}s`. Numbers show unless marked `%{private}`, and so does an
/// exception, which is passed as it is rather than as its `what()`. Safe on any thread.
class Logger {
    template <class... Arguments>
    using Format = LogFormat<std::type_identity_t<Arguments>...>;

public:
    /// Keeps views of both names: pass literals.
    constexpr Logger(std::string_view subsystem, std::string_view category)
        : subsystem_(subsystem), category_(category) {}

    template <class... Arguments>
    void debug(Format<Arguments...> format, const Arguments&... arguments) const {
        write(LogLevel::debug, format.text(), {logArgument(arguments)...});
    }
    template <class... Arguments>
    void info(Format<Arguments...> format, const Arguments&... arguments) const {
        write(LogLevel::info, format.text(), {logArgument(arguments)...});
    }
    template <class... Arguments>
    void notice(Format<Arguments...> format, const Arguments&... arguments) const {
        write(LogLevel::notice, format.text(), {logArgument(arguments)...});
    }
    template <class... Arguments>
    void error(Format<Arguments...> format, const Arguments&... arguments) const {
        write(LogLevel::error, format.text(), {logArgument(arguments)...});
    }
    template <class... Arguments>
    void fault(Format<Arguments...> format, const Arguments&... arguments) const {
        write(LogLevel::fault, format.text(), {logArgument(arguments)...});
    }

private:
    void write(LogLevel level, std::string_view format, std::initializer_list<LogArgument> arguments) const;

    std::string_view subsystem_;
    std::string_view category_;
};

/// The logger of one of the platform layer's own facilities.
[[nodiscard]] constexpr Logger platformLogger(std::string_view category) {
    return {"Platform", category};
}

} // namespace lyrewave
