#pragma once

#include "Platform/Coding/Json.h"
#include "Platform/Files/FileError.h"

#include <chrono>
#include <deque>
#include <optional>
#include <stdexcept>
#include <string>

namespace lyrewave::test {

/// A failure of the browser or of its DevTools protocol, with the browser's own message.
class BrowserError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Debian's Chromium without a window, driven through its DevTools pipe: commands into its descriptor 3
/// and answers from its descriptor 4, each one JSON text ended by a NUL byte. No port is opened, so test
/// programs run side by side. `LYREWAVE_CHROMIUM` names another browser program.
class HeadlessBrowser {
public:
    using Clock = std::chrono::steady_clock;
    /// Every wait gives up after this long.
    static constexpr auto patience = std::chrono::seconds(5);

    /// The browser of this test program, started at the first call and ended after its last test.
    /// Nothing when no browser is installed.
    [[nodiscard]] static HeadlessBrowser* shared();
    /// The program that `shared` starts.
    [[nodiscard]] static Path program();

    /// Starts the browser with a fresh profile in that folder. Throws `BrowserError` when it does not
    /// answer.
    explicit HeadlessBrowser(const Path& profile);
    HeadlessBrowser(const HeadlessBrowser&) = delete;
    HeadlessBrowser& operator=(const HeadlessBrowser&) = delete;
    /// Asks the browser to close, then kills what is left of it and waits for it.
    ~HeadlessBrowser();

    /// Sends one command, to the browser or to a page's session, and gives the result of its answer.
    /// Events that arrive meanwhile wait in a queue. Throws `BrowserError` for an error answer.
    Json command(std::string_view method, Json::Object params = {},
                 const std::optional<std::string>& session = std::nullopt);

    /// The parameters of the first event of that method for that session, queued or still to come.
    /// Throws `BrowserError` when none comes in time.
    Json waitForEvent(std::string_view method, const std::optional<std::string>& session);

    /// Takes every queued event of that method and session, after reading what the browser has sent.
    [[nodiscard]] std::vector<Json> takeEvents(std::string_view method,
                                               const std::optional<std::string>& session);

    [[nodiscard]] pid_t pid() const { return pid_; }
    /// What the browser wrote to its standard output and error.
    [[nodiscard]] std::string log() const;

private:
    struct Event {
        std::string method;
        std::optional<std::string> session;
        Json params;
    };

    void send(const Json& message);
    /// Reads what has arrived, waiting until the deadline for at least one message. False when nothing
    /// came.
    bool receive(Clock::time_point deadline);
    void handle(Json message);

    Path logFile_;
    int commands_ = -1;
    int answers_ = -1;
    pid_t pid_ = -1;
    std::int64_t nextIdentifier_ = 1;
    std::string pending_;
    std::map<std::int64_t, Json> answered_;
    std::deque<Event> events_;
};

} // namespace lyrewave::test
