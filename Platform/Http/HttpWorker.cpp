#include "Platform/Http/HttpWorker.h"

#include "Platform/Async/Guarded.h"
#include "Platform/Bundle/Bundle.h"
#include "Platform/Http/HttpTransfer.h"
#include "Platform/Http/LibraryDescriptors.h"
#include "Platform/Http/URLError.h"

#include <algorithm>
#include <limits>

#include <curl/curl.h>
#include <pthread.h>

namespace lyrewave::detail {
namespace {

CURLM* multi(void* handle) {
    return static_cast<CURLM*>(handle);
}

constexpr std::size_t maximumSpareHandles = 4;

void initialiseOnce() {
    static const bool isInitialised = [] {
        keepLibraryDescriptorsFromPrograms();
        curl_global_init(CURL_GLOBAL_DEFAULT);
        return true;
    }();
    (void)isInitialised;
}

std::string makeUserAgent() {
    return "Lyrewave/" + Bundle::main().shortVersion().value_or("0") + " (Linux)";
}

} // namespace

HttpWorker::HttpWorker(HttpSession::Settings settings) : settings_(std::move(settings)) {}

HttpWorker::~HttpWorker() {
    {
        const std::lock_guard lock(mutex_);
        isStopping_ = true;
        if (multi_ != nullptr)
            curl_multi_wakeup(multi(multi_));
    }
    if (thread_.joinable())
        thread_.join();
    for (void* handle : spareHandles_)
        curl_easy_cleanup(handle);
    if (multi_ != nullptr)
        curl_multi_cleanup(multi(multi_));
}

std::uint64_t HttpWorker::submit(HttpRequest request, Continuation<HttpOutcome> result) {
    std::call_once(started_, [this] { startThread(); });
    auto transfer =
        std::make_unique<HttpTransfer>(std::move(request), takeHandle(), *options_, std::move(result));
    std::uint64_t identifier = 0;
    {
        const std::lock_guard lock(mutex_);
        identifier = ++lastIdentifier_;
        commands_.push_back({identifier, std::move(transfer)});
    }
    wake();
    return identifier;
}

void HttpWorker::cancel(std::uint64_t transfer) {
    {
        const std::lock_guard lock(mutex_);
        commands_.push_back({transfer, nullptr});
    }
    wake();
}

void HttpWorker::wake() {
    // Paired with `sleep`: of the two flags, each side sets its own before it reads the other's, so the
    // thread either sees the command before it sleeps or is woken from its sleep. A thread that is awake
    // finds the command without a write to its wake-up socket.
    hasCommands_.store(true, std::memory_order_seq_cst);
    if (isAsleep_.load(std::memory_order_seq_cst))
        curl_multi_wakeup(multi(multi_));
}

void HttpWorker::sleep(int milliseconds) {
    isAsleep_.store(true, std::memory_order_seq_cst);
    if (!hasCommands_.load(std::memory_order_seq_cst))
        curl_multi_poll(multi(multi_), nullptr, 0, milliseconds, nullptr);
    isAsleep_.store(false, std::memory_order_relaxed);
}

void HttpWorker::startThread() {
    initialiseOnce();
    options_.emplace(std::move(settings_), makeUserAgent());
    multi_ = curl_multi_init();
    if (multi_ == nullptr)
        throw std::bad_alloc();
    thread_ = std::thread([this] { runGuarded("HTTP session", [this] { run(); }); });
}

void HttpWorker::run() {
    ::pthread_setname_np(::pthread_self(), "http");
    for (;;) {
        {
            const std::lock_guard lock(mutex_);
            if (isStopping_)
                break;
        }
        takeCommands();
        int running = 0;
        curl_multi_perform(multi(multi_), &running);
        if (finishDone())
            awaitFollowUp();
        if (hasCommands_.load(std::memory_order_acquire))
            continue;
        // The library shortens the wait to its own next deadline. Transfers under way are looked at every
        // second for their idle time-outs; a session without any never wakes.
        sleep(running_.empty() ? std::numeric_limits<int>::max() : 1000);
    }
    for (auto& [identifier, transfer] : running_) {
        curl_multi_remove_handle(multi(multi_), transfer->handle());
        transfer->cancel();
    }
    running_.clear();
    const std::lock_guard lock(mutex_);
    for (Command& command : commands_)
        if (command.transfer)
            command.transfer->cancel();
    commands_.clear();
}

void HttpWorker::takeCommands() {
    std::deque<Command> commands;
    {
        const std::lock_guard lock(mutex_);
        commands.swap(commands_);
        hasCommands_.store(false, std::memory_order_relaxed);
    }
    for (Command& command : commands) {
        if (command.transfer) {
            if (curl_multi_add_handle(multi(multi_), command.transfer->handle()) != CURLM_OK) {
                // Not yet under way, so nothing to follow.
                (void)command.transfer->finish(CURLE_OUT_OF_MEMORY);
                continue;
            }
            running_.emplace(command.identifier, std::move(command.transfer));
            continue;
        }
        // A cancellation: removing a transfer that has not ended closes its connection.
        const auto found = running_.find(command.identifier);
        if (found == running_.end())
            continue;
        curl_multi_remove_handle(multi(multi_), found->second->handle());
        found->second->cancel();
        running_.erase(found);
    }
}

void HttpWorker::awaitFollowUp() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::microseconds(200);
    // Spinning rather than yielding: on a busy machine a yield can give the core away for a whole slice.
    while (!hasCommands_.load(std::memory_order_acquire) && std::chrono::steady_clock::now() < deadline)
        __builtin_ia32_pause();
}

bool HttpWorker::finishDone() {
    bool hasFinished = false;
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi(multi_), &left)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        const auto found = std::ranges::find_if(
            running_, [&](const auto& entry) { return entry.second->handle() == message->easy_handle; });
        if (found == running_.end())
            continue;
        const CURLcode result = message->data.result;
        HttpTransfer& transfer = *found->second;
        curl_multi_remove_handle(multi(multi_), transfer.handle());
        // A redirect that is followed goes on as the same transfer on the same handle.
        if (transfer.finish(result)) {
            if (curl_multi_add_handle(multi(multi_), transfer.handle()) == CURLM_OK)
                continue;
            (void)transfer.finish(CURLE_OUT_OF_MEMORY);
        }
        recycle(transfer.takeHandle());
        running_.erase(found);
        hasFinished = true;
    }
    return hasFinished;
}

void* HttpWorker::takeHandle() {
    {
        const std::lock_guard lock(mutex_);
        if (!spareHandles_.empty()) {
            void* handle = spareHandles_.back();
            spareHandles_.pop_back();
            return handle;
        }
    }
    return curl_easy_init();
}

void HttpWorker::recycle(void* handle) {
    // Back to the state of a new handle, keeping what belongs to no request: the library's caches.
    curl_easy_reset(handle);
    {
        const std::lock_guard lock(mutex_);
        if (spareHandles_.size() < maximumSpareHandles) {
            spareHandles_.push_back(handle);
            return;
        }
    }
    curl_easy_cleanup(handle);
}

} // namespace lyrewave::detail
