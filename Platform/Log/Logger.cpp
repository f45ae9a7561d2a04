#include "Platform/Log/Logger.h"

#include "Platform/Base/Date.h"
#include "Platform/Base/Overloaded.h"

#include <fmt/format.h>

#include <array>
#include <cstdlib>
#include <utility>

#include <fcntl.h>
#include <syslog.h>
#include <unistd.h>

namespace lyrewave {
namespace {

struct LevelTraits {
    std::string_view name;
    int priority;
};

constexpr std::array<LevelTraits, 5> levels{{{"debug", LOG_DEBUG},
                                             {"info", LOG_INFO},
                                             {"default", LOG_NOTICE},
                                             {"error", LOG_ERR},
                                             {"fault", LOG_CRIT}}};

/// The log file's descriptor, or -1. It stays open, so that logging works until the process is gone.
int logFile() {
    static const int descriptor = [] {
        const char* path = std::getenv("LYREWAVE_LOG_FILE");
        return path ? ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600) : -1;
    }();
    return descriptor;
}

/// Escapes control characters, so that a text from outside cannot forge a line.
void appendText(std::string& line, std::string_view text) {
    for (const char character : text) {
        const auto byte = static_cast<unsigned char>(character);
        if (byte < 0x20 || byte == 0x7F)
            line += fmt::format("\\x{:02x}", byte);
        else
            line += character;
    }
}

void appendArgument(std::string& line, const LogConversion& conversion, const LogArgument& argument) {
    const bool isText = std::holds_alternative<std::string_view>(argument);
    if (conversion.annotation == "private" || (isText && conversion.annotation != "public")) {
        line += "<private>";
        return;
    }
    std::visit(Overloaded{
                   [&](std::string_view text) { appendText(line, text); },
                   [&](const std::exception* error) { appendText(line, error->what()); },
                   [&](double number) { line += fmt::format("{:.{}f}", number, conversion.precision); },
                   [&](std::integral auto number) {
                       line += conversion.annotation == "bool" ? fmt::to_string(number != 0)
                                                               : fmt::to_string(number);
                   },
               },
               argument);
}

void appendMessage(std::string& line, std::string_view format, std::initializer_list<LogArgument> arguments) {
    const LogArgument* next = arguments.begin();
    for (auto percent = format.find('%'); percent != std::string_view::npos; percent = format.find('%')) {
        line += format.substr(0, percent);
        format.remove_prefix(percent + 1);
        const LogConversion conversion = LogConversion::take(format);
        if (conversion.letter == '%')
            line += '%';
        else
            appendArgument(line, conversion, *next++);
    }
    line += format;
}

} // namespace

void Logger::write(LogLevel level, std::string_view format,
                   std::initializer_list<LogArgument> arguments) const {
    const int file = logFile();
    if (file < 0 && level == LogLevel::debug)
        return;

    std::string line = fmt::format("{} {}: ", subsystem_, category_);
    appendMessage(line, format, arguments);

    const LevelTraits& traits = levels[std::to_underlying(level)];
    if (file < 0) {
        ::syslog(LOG_USER | traits.priority, "%s", line.c_str());
        return;
    }
    const auto time = ISO8601::format(Date::now(), ISO8601::Precision::milliseconds);
    line = fmt::format("{} {} {}\n", time.value_or("-"), traits.name, line);
    // One write to a file opened for appending, so that lines of several processes never mix.
    [[maybe_unused]] const ssize_t written = ::write(file, line.data(), line.size());
}

} // namespace lyrewave
