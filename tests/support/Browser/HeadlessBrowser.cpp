/*
 * Starts a headless Chromium as a child process and exchanges JSON messages with it over a pair of
 * descriptors. `command` sends a numbered request and then calls `receive` until its answer is
 * there; `receive` cuts the incoming bytes into messages, and `handle` files answers by number and
 * events in a queue. `waitForEvent` and `takeEvents` draw on that same queue, so an event that
 * came in during a command is still found later. No thread reads in the background: bytes are
 * taken in only while one of these calls runs.
 */
#include "tests/support/Browser/HeadlessBrowser.h"

#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ; // NOLINT(readability-redundant-declaration): POSIX declares it nowhere.

namespace lyrewave::test {
namespace {

// The descriptor numbers that Chromium's `--remote-debugging-pipe` fixes: it reads commands from 3
// and writes answers to 4.
constexpr int commandDescriptor = 3;
constexpr int answerDescriptor = 4;

/// A descriptor above those that the browser's side of the pipe takes, so that moving one into place
/// never overwrites another.
int aside(int descriptor) {
    // Takes the lowest free number from 10 up, marked to close at exec, so that only the copies
    // placed at 3 and 4 reach the browser.
    const int moved = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 10);
    ::close(descriptor);
    if (moved < 0)
        throw BrowserError(std::string("cannot move a pipe: ") + std::strerror(errno));
    return moved;
}

// Gives the pointer by reference, so that `shared` can fill it and the environment below can empty
// it.
std::unique_ptr<HeadlessBrowser>& sharedBrowser() {
    static std::unique_ptr<HeadlessBrowser> browser;
    return browser;
}

/// Ends the shared browser after the last test, while the sandbox that holds its profile still stands.
class SharedBrowserEnd final : public testing::Environment {
    void TearDown() override { sharedBrowser().reset(); }
};

// The initialiser registers the environment before `main` runs. GoogleTest owns it from then on,
// so nothing here deletes it.
[[maybe_unused]] const auto* const registered = testing::AddGlobalTestEnvironment(new SharedBrowserEnd);

// The time left as a timeout for `poll`. Rounding up turns the last 0.3 ms into 1 rather than into
// a spin of zero timeouts, and a passed deadline gives 0, since a negative timeout would wait
// without end.
int remaining(HeadlessBrowser::Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - HeadlessBrowser::Clock::now());
    return static_cast<int>(std::max<std::int64_t>(left.count(), 0));
}

} // namespace

Path HeadlessBrowser::program() {
    const char* chosen = std::getenv("LYREWAVE_CHROMIUM"); // NOLINT(concurrency-mt-unsafe)
    // A variable that is set but empty counts as not set.
    return chosen && *chosen ? Path(chosen) : Path("/usr/lib/chromium/chromium");
}

HeadlessBrowser* HeadlessBrowser::shared() {
    auto& browser = sharedBrowser();
    // When the constructor throws, the pointer stays empty and the next call tries again.
    if (!browser && ::access(program().c_str(), X_OK) == 0)
        browser = std::make_unique<HeadlessBrowser>(Sandbox::root() / "browser profile");
    return browser.get();
}

// The log lies beside the profile, so browsers whose profiles share a parent folder append to the
// same log.
HeadlessBrowser::HeadlessBrowser(const Path& profile) : logFile_(profile.parent_path() / "browser log") {
    std::filesystem::remove_all(profile);
    std::filesystem::create_directories(profile);

    // The commands go through a socket, as writing to a pipe whose reader has died raises SIGPIPE.
    std::array<int, 2> commandPipe{};
    std::array<int, 2> answerPipe{};
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, commandPipe.data()) != 0 ||
        ::pipe2(answerPipe.data(), O_CLOEXEC) != 0)
        throw BrowserError(std::string("cannot make the pipes: ") + std::strerror(errno));
    const int browserReads = aside(commandPipe[0]);
    commands_ = aside(commandPipe[1]);
    answers_ = aside(answerPipe[0]);
    const int browserWrites = aside(answerPipe[1]);

    std::vector<std::string> arguments = {program().string(),
                                          "--headless",
                                          "--disable-gpu",
                                          "--no-first-run",
                                          "--disable-background-networking",
                                          "--disable-component-update",
                                          "--disable-sync",
                                          "--user-data-dir=" + profile.string(),
                                          "--remote-debugging-pipe"};
    // Its sandbox refuses to run as root.
    if (::geteuid() == 0)
        arguments.insert(arguments.begin() + 1, "--no-sandbox");
    arguments.emplace_back("about:blank");
    // These pointers lead into the strings of `arguments`, which must therefore stay unchanged
    // until the spawn is done.
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    // The child carries these actions out in the order in which they are added: the log has to be
    // open at standard output before standard error can be made a copy of it.
    posix_spawn_file_actions_t actions{};
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logFile_.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                     0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    posix_spawn_file_actions_adddup2(&actions, browserReads, commandDescriptor);
    posix_spawn_file_actions_adddup2(&actions, browserWrites, answerDescriptor);
    posix_spawnattr_t attributes{};
    posix_spawnattr_init(&attributes);
    // A process group of its own, so that its renderers and other children end with it.
    posix_spawnattr_setpgroup(&attributes, 0);
    // The group set above counts only with this flag. Group 0 stands for the child's own process
    // number, which is why the destructor can signal the whole group as `-pid_`.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    const int failure = ::posix_spawn(&pid_, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(browserReads);
    ::close(browserWrites);
    // The spawn returns its error number instead of setting `errno`. The browser's ends were
    // closed just above because end of file shows up in `receive` only once no process holds the
    // writing end, this one included.
    if (failure != 0) {
        pid_ = -1;
        throw BrowserError("cannot start " + program().string() + ": " + std::strerror(failure));
    }
    // The first answer shows that the browser reads its pipe.
    command("Browser.getVersion");
}

HeadlessBrowser::~HeadlessBrowser() {
    if (pid_ > 0) {
        // A browser that is already dead makes `send` throw, and an exception must not leave a
        // destructor.
        try {
            send(Json::Object{{"id", nextIdentifier_++}, {"method", "Browser.close"}});
        } catch (const BrowserError&) {
        }
        // Whatever is left of it, its children included, ends now.
        ::kill(-pid_, SIGKILL);
        ::kill(pid_, SIGKILL);
        // Collects the exit status so that no zombie stays behind, starting again when a signal
        // interrupts the wait.
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
    }
    ::close(commands_);
    ::close(answers_);
}

std::string HeadlessBrowser::log() const {
    std::ifstream file(logFile_);
    return {std::istreambuf_iterator<char>(file), {}};
}

void HeadlessBrowser::send(const Json& message) {
    Bytes bytes = message.serialize();
    // JSON escapes control characters within strings, so a NUL byte can only be the end of a
    // message.
    bytes.push_back(0);
    for (std::size_t sent = 0; sent < bytes.size();) {
        // A stream socket may accept only part of the bytes, so the loop goes on after those
        // already sent. `MSG_NOSIGNAL` turns a dead reader into an error return, where the signal
        // would end the test program.
        const ssize_t written = ::send(commands_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            throw BrowserError(std::string("the browser no longer reads its pipe: ") + std::strerror(errno));
        sent += static_cast<std::size_t>(written);
    }
}

// Polls once and reads once, so true means that bytes came, not that a message is complete. An
// interrupted poll gives false before the deadline, which is why callers look at the clock as
// well.
bool HeadlessBrowser::receive(Clock::time_point deadline) {
    pollfd ready{.fd = answers_, .events = POLLIN, .revents = 0};
    const int count = ::poll(&ready, 1, remaining(deadline));
    if (count < 0 && errno == EINTR)
        return false;
    if (count <= 0)
        return false;
    std::array<char, 65536> buffer{};
    const ssize_t length = ::read(answers_, buffer.data(), buffer.size());
    // Zero bytes after a successful poll mean end of file: no writer is left, so waiting on would
    // be pointless.
    if (length == 0)
        throw BrowserError("the browser closed its pipe:\n" + log());
    if (length < 0)
        return false;
    pending_.append(buffer.data(), static_cast<std::size_t>(length));
    // One read can bring several messages or stop in the middle of one. With `{"id":1}`, a NUL and
    // `{"me` pending, the first 8 bytes are handled, 9 are erased, and `{"me` waits for the next
    // read.
    for (std::size_t end = pending_.find('\0'); end != std::string::npos; end = pending_.find('\0')) {
        handle(Json::parse(asBytes(std::string_view(pending_).substr(0, end))));
        pending_.erase(0, end + 1);
    }
    return true;
}

void HeadlessBrowser::handle(Json message) {
    const Json* identifier = message.find("id");
    // An integer `id` marks the answer to a command. Anything else is taken for an event, and
    // dropped below when it has no method name.
    if (const auto* number = identifier ? identifier->getIf<std::int64_t>() : nullptr) {
        answered_.insert_or_assign(*number, std::move(message));
        return;
    }
    const Json* method = message.find("method");
    const Json* session = message.find("sessionId");
    const Json* params = message.find("params");
    if (!method || !method->getIf<std::string>())
        return;
    events_.push_back({*method->getIf<std::string>(),
                       session && session->getIf<std::string>()
                           ? std::optional(*session->getIf<std::string>())
                           : std::nullopt,
                       params ? *params : Json(Json::Object{})});
}

Json HeadlessBrowser::command(std::string_view method, Json::Object params,
                              const std::optional<std::string>& session) {
    const std::int64_t identifier = nextIdentifier_++;
    Json::Object message{{"id", identifier}, {"method", method}, {"params", std::move(params)}};
    if (session)
        message.insert_or_assign("sessionId", *session);
    send(message);
    const auto deadline = Clock::now() + patience;
    // Answers are matched by number, so an answer to some other request does not end this wait.
    while (!answered_.contains(identifier))
        if (!receive(deadline) && Clock::now() >= deadline)
            throw BrowserError("no answer to " + std::string(method) + " within 5 s");
    // Taking the entry out of the map keeps answers from piling up there.
    const Json answer = std::move(answered_.extract(identifier).mapped());
    if (const Json* error = answer.find("error")) {
        const Json* text = error->find("message");
        throw BrowserError(std::string(method) + ": " +
                           (text && text->getIf<std::string>() ? *text->getIf<std::string>() : "failed"));
    }
    const Json* result = answer.find("result");
    return result ? *result : Json(Json::Object{});
}

Json HeadlessBrowser::waitForEvent(std::string_view method, const std::optional<std::string>& session) {
    const auto deadline = Clock::now() + patience;
    // The queue is searched before anything is read, so an event that has already come counts at
    // once. Other events stay queued in their order, and an empty `session` matches only events
    // that carry none.
    for (;;) {
        const auto found = std::ranges::find_if(
            events_, [&](const Event& event) { return event.method == method && event.session == session; });
        if (found != events_.end()) {
            Json params = std::move(found->params);
            events_.erase(found);
            return params;
        }
        if (!receive(deadline) && Clock::now() >= deadline)
            throw BrowserError("no " + std::string(method) + " within 5 s");
    }
}

std::vector<Json> HeadlessBrowser::takeEvents(std::string_view method,
                                              const std::optional<std::string>& session) {
    // A deadline of now polls without waiting, so this loop ends as soon as nothing more is ready
    // to read.
    while (receive(Clock::now())) {
    }
    std::vector<Json> taken;
    // The predicate moves the parameters out of the events that it marks for removal, so one pass
    // both collects and erases.
    std::erase_if(events_, [&](Event& event) {
        if (event.method != method || event.session != session)
            return false;
        taken.push_back(std::move(event.params));
        return true;
    });
    return taken;
}

} // namespace lyrewave::test
