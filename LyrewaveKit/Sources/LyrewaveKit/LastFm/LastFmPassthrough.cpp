/*
 * Takes a widget's call or image request onto the actor and turns it into a reply. A call is
 * prepared by the policy, then answered from the reply cache, from a read already running under
 * the same key, or from a new read that first takes a rate slot. Images use their own cache and
 * schedule, and overlapping loads of one URL are not joined. A counter raised on accepted
 * scrobbles links these paths: each read remembers the value it began with, which decides who may
 * join it and whether its reply may be stored.
 */
#include "LyrewaveKit/LastFm/LastFmPassthrough.h"

#include "LyrewaveKit/LastFm/LastFmImagePolicy.h"

#include <utility>

namespace lyrewave {
namespace {

constexpr std::int64_t replyEntries = 64;
// 16 MiB, as 16 × 1024 × 1024.
constexpr std::int64_t replyBytes = 16'777'216;
constexpr std::int64_t imageEntries = 100;
// 20 MiB, as 20 × 1024 × 1024.
constexpr std::int64_t imageBytes = 20'971'520;

} // namespace

std::shared_ptr<LastFmPassthrough> LastFmPassthrough::make(Clock& clock, LastFmPassthroughLimits limits,
                                                           Username username, Get get, FetchImage fetchImage,
                                                           ExecutorPtr executor) {
    return std::make_shared<LastFmPassthrough>(clock, limits, std::move(username), std::move(get),
                                               std::move(fetchImage), std::move(executor));
}

LastFmPassthrough::LastFmPassthrough(Clock& clock, LastFmPassthroughLimits limits, Username username, Get get,
                                     FetchImage fetchImage, ExecutorPtr executor)
    // None of its steps blocks: a call that finds it idle, such as one answered from a cache, runs
    // through without a switch of threads.
    : SerialActor(std::move(executor), ActorEntry::onCallersThreadWhenIdle),
      clock_(clock),
      limits_(limits),
      username_(std::move(username)),
      get_(std::move(get)),
      fetchImage_(std::move(fetchImage)),
      callSchedule_(limits.requestsPerSecond, 1s, limits.queueCapacity),
      imageSchedule_(limits.imagesPerSecond, 1s, limits.imageQueueCapacity),
      responses_(limits.cacheTTL, replyEntries, replyBytes),
      images_(imageEntries, imageBytes) {}

Task<LastFmPassthroughResponse> LastFmPassthrough::call(LastFmCallRequest request) {
    // Must come first: the caches, schedules and in-flight map have no lock and rely on being used
    // on the actor.
    co_await hop();
    co_return co_await answerCall(std::move(request));
}

Task<LastFmPassthroughResponse> LastFmPassthrough::image(LastFmImageRequest request) {
    co_await hop();
    co_return co_await answerImage(std::move(request));
}

Task<> LastFmPassthrough::scrobblesAccepted() {
    co_await hop();
    // Covers the reads still running, whose replies the cache can't drop because they aren't
    // stored yet. With no wait between the two steps, no other call sees one without the other.
    ++scrobbleGeneration_;
    responses_.dropScrobbleSensitiveEntries();
}

// Runs on the actor, which the caller's hop holds; nothing of its state is held across a wait: the
// in-flight entry is looked up afresh and its handle copied.
Task<LastFmPassthroughResponse> LastFmPassthrough::answerCall(LastFmCallRequest request) {
    std::optional<LastFmPreparedCall> prepared;
    try {
        // Awaited before the cache is consulted, so everything decided below reflects the state
        // after this wait. A failure here, like a refusal by the policy, becomes an error reply.
        const std::optional<std::string> user = co_await username_();
        prepared = LastFmPassthroughPolicy::prepare(request.method, request.params, user);
    } catch (...) {
        co_return LastFmPassthroughResponse::failure(
            request.requestId, LastFmPassthroughError::wrapping(std::current_exception()));
    }

    const std::optional<std::string> key = prepared->cacheKey();
    std::optional<TaskHandle<Bytes>> read;
    if (key) {
        if (auto cached = responses_.lookup(*key, clock_.now()))
            co_return LastFmPassthroughResponse::success(request.requestId, std::move(*cached));
        // A read begun at generation 3 is not joined once a scrobble has made it 4, whatever its
        // method; the call then starts its own read under the same key.
        if (const auto running = inFlight_.find(*key);
            running != inFlight_.end() && running->second.generation == scrobbleGeneration_)
            read = running->second.task;
    }
    if (!read) {
        // Tells this read from a later one that takes over its key.
        const std::int64_t token = nextReadToken_++;
        const std::int64_t generation = scrobbleGeneration_;
        // Not a child of this call: it runs on for the callers that join it, whoever stops waiting. It
        // begins only after this statement, so its entry is in place before it can finish.
        read = spawnOnActor(
            [this, call = *prepared, key, generation, token] { return fetch(call, key, generation, token); });
        // Replaces the entry of an older generation, if there is one. Callers already waiting on
        // that read keep their own handle to it.
        if (key)
            inFlight_.insert_or_assign(*key,
                                       InFlightRead{.token = token, .generation = generation, .task = *read});
    }
    try {
        // Callers that share a read each get its outcome under their own request id, a failure
        // included.
        Bytes bytes = co_await *read;
        co_return LastFmPassthroughResponse::success(request.requestId, std::move(bytes));
    } catch (...) {
        co_return LastFmPassthroughResponse::failure(
            request.requestId, LastFmPassthroughError::wrapping(std::current_exception()));
    }
}

Task<Bytes> LastFmPassthrough::fetch(LastFmPreparedCall call, std::optional<std::string> key,
                                     std::int64_t generation, std::int64_t token) {
    Bytes bytes;
    try {
        // The wait shortens the transfer: with the standard limits, 2.5 s in the queue leaves 6.5
        // s of the 9 s budget.
        const Duration waited = co_await acquireRateSlot(false);
        bytes = co_await get_(call.method, call.params, limits_.httpTimeout(waited));
    } catch (...) {
        // The entry goes on failure too, or later identical calls would join a read that has
        // already failed.
        finishRead(key, token);
        throw;
    }
    const bool moves = call.movesWithEachScrobble();
    // Checked after the waits, since a scrobble may have arrived during them. A reply that moves
    // with scrobbles is kept only if the generation is unchanged; others are kept regardless.
    if (key && (!moves || generation == scrobbleGeneration_))
        responses_.store(bytes, *key, clock_.now(), limits_.cacheTTLFor(call), moves);
    // Follows the store with no wait between, so no other call can run after the entry is gone but
    // before the reply is offered to the cache.
    finishRead(key, token);
    co_return bytes;
}

void LastFmPassthrough::finishRead(const std::optional<std::string>& key, std::int64_t token) {
    if (!key)
        return;
    // If read 8 has replaced read 7 under this key, the end of read 7 finds token 8 and leaves the
    // entry alone.
    if (const auto running = inFlight_.find(*key);
        running != inFlight_.end() && running->second.token == token)
        inFlight_.erase(running);
}

Task<Duration> LastFmPassthrough::acquireRateSlot(bool forImage) {
    const Instant now = clock_.now();
    // The slot is claimed before sleeping, so calls arriving meanwhile are scheduled with it
    // already taken. No slot means an immediate refusal.
    const std::optional<Instant> slot = (forImage ? imageSchedule_ : callSchedule_).reserve(now);
    if (!slot)
        throw LastFmPassthroughError::rateLimited();
    if (*slot > now)
        co_await clock_.sleep(*slot - now);
    // The planned wait, not the measured one: a slot 400 ms ahead gives 400 ms even if the sleep
    // ran longer.
    co_return *slot - now;
}

Task<LastFmPassthroughResponse> LastFmPassthrough::answerImage(LastFmImageRequest request) {
    // Checked ahead of the cache and the schedule, so a refused URL takes no slot.
    const std::optional<WebURL> url = LastFmImagePolicy::allowedURL(request.url);
    if (!url)
        co_return LastFmPassthroughResponse::failure(request.requestId,
                                                     LastFmPassthroughError::urlNotAllowed());
    const std::string key = url->text();
    if (auto cached = images_.lookup(key))
        co_return LastFmPassthroughResponse::success(request.requestId, std::move(cached->data),
                                                     std::move(cached->mimeType));
    try {
        const Duration waited = co_await acquireRateSlot(true);
        LastFmImage loaded = co_await fetchImage_(*url, limits_.httpTimeout(waited));
        // Stored before the reply is built, because building it moves the data and type out of
        // `loaded`.
        images_.store(loaded, key);
        co_return LastFmPassthroughResponse::success(request.requestId, std::move(loaded.data),
                                                     std::move(loaded.mimeType));
    } catch (...) {
        co_return LastFmPassthroughResponse::failure(
            request.requestId, LastFmPassthroughError::wrapping(std::current_exception()));
    }
}

} // namespace lyrewave
