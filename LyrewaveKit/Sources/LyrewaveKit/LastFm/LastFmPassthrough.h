#pragma once

#include "LyrewaveKit/LastFm/LastFmCallRequest.h"
#include "LyrewaveKit/LastFm/LastFmImage.h"
#include "LyrewaveKit/LastFm/LastFmImageCache.h"
#include "LyrewaveKit/LastFm/LastFmImageRequest.h"
#include "LyrewaveKit/LastFm/LastFmPassthroughLimits.h"
#include "LyrewaveKit/LastFm/LastFmPassthroughPolicy.h"
#include "LyrewaveKit/LastFm/LastFmPassthroughResponse.h"
#include "LyrewaveKit/LastFm/LastFmRateSchedule.h"
#include "LyrewaveKit/LastFm/LastFmResponseCache.h"
#include "Platform/Async/Clock.h"
#include "Platform/Async/SerialActor.h"
#include "Platform/Http/WebURL.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace lyrewave {

/// Answers the read-only Last.fm calls and image loads of widget pages: it lets through only what the
/// passthrough policy allows, admits calls and images by two per-second schedules with bounded queues,
/// gives each request a time budget, keeps replies and images in bounded caches, and shares one read among
/// identical calls that arrive while it runs, as long as no scrobble was accepted in between.
///
/// It does no networking of its own: the user name, the raw read and the image download are given to it.
/// It never fails and always answers: every refusal is an error reply whose texts are fixed or come from
/// Last.fm, never a URL or the API key.
///
/// It is a serial actor, re-entrant at each wait; every decision is made between
/// waits. A shared read runs to its end whoever stops waiting for it. Safe on any thread; callers go on on
/// their own executors. A call that finds it idle begins on the caller's thread, so that one answered from
/// a cache needs no other thread.
class LastFmPassthrough : public SerialActor<LastFmPassthrough> {
public:
    using Username = std::function<Task<std::optional<std::string>>()>;
    /// An unsigned read of one method, with the HTTP time-out; the raw reply body.
    using Get = std::function<Task<Bytes>(std::string method, std::map<std::string, std::string> params,
                                          Duration timeout)>;
    using FetchImage = std::function<Task<LastFmImage>(WebURL url, Duration timeout)>;

    /// `clock` outlives the passthrough. A rate below 1 or a negative queue capacity stops the program.
    [[nodiscard]] static std::shared_ptr<LastFmPassthrough>
    make(Clock& clock, LastFmPassthroughLimits limits, Username username, Get get, FetchImage fetchImage,
         ExecutorPtr executor = makeSerialExecutor("Last.fm passthrough"));

    LastFmPassthrough(Clock& clock, LastFmPassthroughLimits limits, Username username, Get get,
                      FetchImage fetchImage, ExecutorPtr executor);

    [[nodiscard]] Task<LastFmPassthroughResponse> call(LastFmCallRequest request);
    [[nodiscard]] Task<LastFmPassthroughResponse> image(LastFmImageRequest request);
    /// Last.fm accepted scrobbles: replies that follow them are dropped, and reads already running are
    /// neither joined nor kept once they end.
    [[nodiscard]] Task<> scrobblesAccepted();

    [[nodiscard]] const LastFmPassthroughLimits& limits() const { return limits_; }

private:
    struct InFlightRead {
        std::int64_t token;
        std::int64_t generation;
        TaskHandle<Bytes> task;
    };

    Task<LastFmPassthroughResponse> answerCall(LastFmCallRequest request);
    Task<LastFmPassthroughResponse> answerImage(LastFmImageRequest request);
    /// The read behind one or more calls; `key` absent for a call that is neither cached nor shared.
    Task<Bytes> fetch(LastFmPreparedCall call, std::optional<std::string> key, std::int64_t generation,
                      std::int64_t token);
    /// Waits for a slot of the schedule; gives how long it waited.
    Task<Duration> acquireRateSlot(bool forImage);
    void finishRead(const std::optional<std::string>& key, std::int64_t token);

    Clock& clock_;
    const LastFmPassthroughLimits limits_;
    const Username username_;
    const Get get_;
    const FetchImage fetchImage_;
    LastFmRateSchedule callSchedule_;
    LastFmRateSchedule imageSchedule_;
    LastFmResponseCache responses_;
    LastFmImageCache images_;
    std::int64_t scrobbleGeneration_ = 0;
    std::map<std::string, InFlightRead> inFlight_;
    std::int64_t nextReadToken_ = 0;
};

} // namespace lyrewave
