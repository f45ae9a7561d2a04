/*
 * Signs in through the browser and waits for the callback URL, which arrives over a message port.
 * `authenticateInBrowser` registers an `Attempt`, opens the page and suspends on the attempt's
 * continuation. `offer` sends a callback to the port, whose thread runs `deliver` to find the
 * matching attempt and resume it. The first waiting attempt opens the port and starts its thread,
 * and the removal of the last one shuts both down.
 */
#include "LyrewaveKit/ListenBrainz/WebAuthentication.h"

#include "LyrewaveKit/ListenBrainz/ListenBrainzOAuth.h"
#include "Platform/Async/Continuation.h"
#include "Platform/Async/Executor.h"
#include "Platform/Async/Guarded.h"
#include "Platform/Async/Spawn.h"
#include "Platform/Base/Text.h"
#include "Platform/Dependencies/Unimplemented.h"
#include "Platform/MessagePort/LocalMessagePort.h"
#include "Platform/MessagePort/RemoteMessagePort.h"
#include "Platform/MessagePort/SendStatus.h"
#include "Platform/Workspace/Workspace.h"

#include <algorithm>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

namespace lyrewave {
namespace {

/// One sign-in that waits for its callback; it finishes once.
struct Attempt {
    std::string scheme;
    /// The "state" of the authorisation URL, if it had one.
    std::optional<std::string> state;
    Continuation<std::string> callback;
};

/// The sign-ins that wait, and the port that is held while any does.
class WaitingAttempts {
public:
    // Never destroyed, so that a port thread or a sign-in still running at process exit does not
    // meet a dead object.
    static WaitingAttempts& shared() {
        static auto* const attempts = new WaitingAttempts;
        return *attempts;
    }

    /// False when the port cannot be held.
    bool add(const std::shared_ptr<Attempt>& attempt) {
        // Held to the end, so that a `remove` on another thread cannot close the port between its
        // opening and the new entry.
        const std::lock_guard portGuard(portMutex_);
        if (!port_) {
            port_ = LocalMessagePort::open(
                WebAuthenticationPort::name, [this](std::int32_t identifier, ByteView data) {
                    return std::optional<Bytes>(
                        Bytes{static_cast<std::uint8_t>(deliver(identifier, data) ? 1 : 0)});
                });
            if (!port_)
                return false;
            // The thread uses a bare pointer, which stays valid because `remove` joins the thread
            // before it destroys the port.
            server_ = std::thread([port = port_.get()] { port->serve(); });
        }
        const std::lock_guard guard(mutex_);
        waiting_.push_back(attempt);
        return true;
    }

    // Does nothing to the list when `deliver` has already taken the attempt, but may still close
    // the port. It must not run on the port's thread, which cannot join itself.
    void remove(const std::shared_ptr<Attempt>& attempt) {
        const std::lock_guard portGuard(portMutex_);
        {
            // Released before the join below: `deliver` needs this mutex on the port's thread, and
            // holding it here could leave both waiting forever.
            const std::lock_guard guard(mutex_);
            waiting_.remove(attempt);
            if (!waiting_.empty() || !port_)
                return;
        }
        // The order matters: stopping lets `serve` return, the join waits for that, and only then
        // may the port go.
        port_->stop();
        server_.join();
        port_.reset();
    }

private:
    /// Hands the callback to the attempt that it names, on the port's thread.
    bool deliver(std::int32_t identifier, ByteView data) {
        // The length is checked here as well as in `offer`, because a message may come from
        // another sender. 8192 bytes pass, 8193 do not.
        if (identifier != WebAuthenticationPort::openURL || data.size() > WebAuthenticationPort::maxURLLength)
            return false;
        const std::string text(asText(data));
        const auto url = CallbackURL::parse(text);
        if (!url)
            return false;
        const auto state = ListenBrainzOAuth::queryValue("state", url->queryItems);
        std::shared_ptr<Attempt> taker;
        {
            const std::lock_guard guard(mutex_);
            // An attempt with state "s1" takes a callback with "s1" and refuses one with "s2" or
            // none; an attempt without a state goes by the scheme alone. The longest waiting match
            // wins.
            const auto found = std::ranges::find_if(waiting_, [&](const std::shared_ptr<Attempt>& attempt) {
                return Text::equalIgnoringASCIICase(attempt->scheme, url->scheme) &&
                       (!attempt->state || (state && *state == *attempt->state));
            });
            if (found == waiting_.end())
                return false;
            taker = *found;
            // Erased under the lock, so a repeated callback finds no attempt and is answered with
            // 0.
            waiting_.erase(found);
        }
        // Resumed outside the lock, since the sign-in ends in `remove`, which takes the same
        // mutex.
        return taker->callback.resume(text);
    }

    // Guards the port and its thread. Where both mutexes are needed, this one is taken first.
    std::mutex portMutex_;
    std::unique_ptr<LocalMessagePort> port_;
    std::thread server_;
    // Guards `waiting_` and is the only one of the two that `deliver` takes.
    std::mutex mutex_;
    std::list<std::shared_ptr<Attempt>> waiting_;
};

/// Takes the attempt off the waiting list when the sign-in ends, however it ends.
class Waiting {
public:
    explicit Waiting(std::shared_ptr<Attempt> attempt) : attempt_(std::move(attempt)) {}
    // A copy would take the attempt off the list when the first of the two is destroyed.
    Waiting(const Waiting&) = delete;
    Waiting& operator=(const Waiting&) = delete;
    ~Waiting() { WaitingAttempts::shared().remove(attempt_); }

private:
    std::shared_ptr<Attempt> attempt_;
};

Task<std::string> authenticateInBrowser(std::string url, std::string callbackScheme) {
    if ((co_await CurrentCancellation{}).stop_requested())
        throw CancellationError();
    auto attempt = std::make_shared<Attempt>();
    attempt->scheme = std::move(callbackScheme);
    if (const auto page = CallbackURL::parse(url))
        attempt->state = ListenBrainzOAuth::queryValue("state", page->queryItems);
    // Registered before the browser opens, because a service that knows the user may call back at
    // once, and the callback would find nobody waiting.
    if (!WaitingAttempts::shared().add(attempt))
        throw WebAuthenticationError(WebAuthenticationError::presentationContextInvalid);
    // Made only after `add` succeeded; from here on a return, an error or a cancellation removes
    // the attempt.
    const Waiting waiting(attempt);
    const bool opened = co_await runOn(mainExecutor(), [url] { return Workspace::open(url); });
    if (!opened)
        throw WebAuthenticationError(WebAuthenticationError::presentationContextInvalid);
    co_return co_await attempt->callback;
}

} // namespace

const char* WebAuthenticationError::what() const noexcept {
    return code_ == canceledLogin ? "The sign-in was cancelled." : "The sign-in page could not be shown.";
}

WebAuthenticationClient WebAuthenticationClient::live() {
    return {.authenticate = authenticateInBrowser};
}

WebAuthenticationClient WebAuthenticationClient::placeholder() {
    return {.authenticate = unimplemented<Task<std::string>(std::string, std::string)>(
                "WebAuthenticationClient.authenticate")};
}

std::optional<bool> WebAuthenticationPort::offer(std::string_view url) {
    // Refused without asking the port, so the answer is false even when no sign-in waits.
    if (url.size() > maxURLLength)
        return false;
    const auto port = RemoteMessagePort::connect(name);
    if (!port)
        return std::nullopt;
    using namespace std::chrono_literals;
    const auto result = port->send(openURL, asBytes(url), 2s, 5s);
    // A failed send or a reply of another size says nothing about a refusal, so it counts as no
    // answer rather than false.
    if (result.status != SendStatus::success || !result.reply || result.reply->size() != 1)
        return std::nullopt;
    return (*result.reply)[0] == 1;
}

} // namespace lyrewave
