/*
 * Checks the schedule, the limits and the two caches that bound Last.fm traffic, each on its own
 * and with no clock or network. Methods that depend on time are handed the instant, so a test
 * moves time just by passing t0 plus an offset. Order matters within a test: a reserve, store or
 * lookup changes the state that the next expectation reads.
 */
#include "LyrewaveKit/LastFm/LastFmImageCache.h"
#include "LyrewaveKit/LastFm/LastFmPassthroughLimits.h"
#include "LyrewaveKit/LastFm/LastFmRateSchedule.h"
#include "LyrewaveKit/LastFm/LastFmResponseCache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lyrewave::test {
namespace {

const Instant t0 = Instant(1000s);

TEST(LastFmRateSchedule, GivesFiveSlotsASecondAndRefusesPastItsQueue) {
    LastFmRateSchedule schedule(5, 1s, 30);
    std::vector<std::optional<Instant>> slots;
    for (int request = 0; request < 40; ++request)
        slots.push_back(schedule.reserve(t0));
    // Integer division puts five requests in each second: request 4 goes at t0, request 5 at t0 +
    // 1 s and request 34 at t0 + 6 s. Five at once plus the thirty the queue holds make 35, so
    // request 35 is the first refused.
    for (int request = 0; request < 35; ++request)
        EXPECT_EQ(slots[request], t0 + std::chrono::seconds(request / 5)) << request;
    for (int request = 35; request < 40; ++request)
        EXPECT_FALSE(slots[request]) << request;
    EXPECT_EQ(schedule.waitingCount(t0), 30);
    // The five at t0 leave the window; 25 still wait, so one more fits, after the last group.
    EXPECT_EQ(schedule.reserve(t0 + 1s), t0 + 7s);
    EXPECT_EQ(schedule.waitingCount(t0 + 1s), 26);
    // A slot at the very instant does not count as waiting.
    EXPECT_EQ(schedule.waitingCount(t0 + 7s), 0);
}

TEST(LastFmRateSchedule, WithoutAQueueAdmitsOnlyWhatGoesAtOnce) {
    LastFmRateSchedule schedule(2, 1s, 0);
    EXPECT_EQ(schedule.reserve(t0), t0);
    EXPECT_EQ(schedule.reserve(t0 + 500ms), t0 + 500ms);
    // Refused requests leave nothing behind: the window frees as if they had never come.
    for (const Duration at : {600ms, 700ms, 999ms})
        EXPECT_FALSE(schedule.reserve(t0 + at));
    // A slot leaves the window exactly one second after it was given. At 1499 ms the slots of 500
    // ms and 1000 ms still fill it; at 1500 ms the older one is gone.
    EXPECT_EQ(schedule.reserve(t0 + 1s), t0 + 1s);
    EXPECT_FALSE(schedule.reserve(t0 + 1499ms));
    EXPECT_EQ(schedule.reserve(t0 + 1500ms), t0 + 1500ms);
    // The two of the first second have left the window.
    EXPECT_EQ(schedule.waitingCount(t0), 2);
}

TEST(LastFmPassthroughLimits, DerivesTimeOutsAndLifetimes) {
    const LastFmPassthroughLimits limits;
    EXPECT_EQ(limits, LastFmPassthroughLimits::standard());
    // The time-out is 9 s less the wait, held between 1 s and 8 s: a wait of 7.5 s leaves 1.5 s,
    // while 8.5 s would leave 0.5 s and is raised to 1 s.
    const std::pair<Duration, Duration> timeouts[] = {{0s, 8s},     {1s, 8s},         {2s, 7s},
                                                      {3s, 6s},     {7500ms, 1500ms}, {8s, 1s},
                                                      {8500ms, 1s}, {-5s, 8s},        {1h, 1s}};
    for (const auto& [waited, timeout] : timeouts)
        EXPECT_EQ(limits.httpTimeout(waited), timeout) << waited.count();
    // An empty `to` counts as none, so those recent tracks get the short lifetime; with an end
    // time they are kept for 60 s.
    const std::pair<LastFmPreparedCall, Duration> lifetimes[] = {
        {{"user.getInfo", {{"user", "u"}}}, 10s},
        {{"user.getRecentTracks", {{"user", "u"}}}, 10s},
        {{"user.getRecentTracks", {{"to", ""}}}, 10s},
        {{"user.getRecentTracks", {{"to", "1700000000"}}}, 60s},
        {{"user.getTopTracks", {{"user", "u"}}}, 60s},
        {{"artist.getInfo", {}}, 60s},
    };
    for (const auto& [call, lifetime] : lifetimes)
        EXPECT_EQ(limits.cacheTTLFor(call), lifetime) << call.method;
}

Bytes bytesOf(std::size_t size, std::uint8_t fill = 'x') {
    return Bytes(size, fill);
}

TEST(LastFmResponseCache, KeepsRepliesForTheirLifetimeWithinItsBounds) {
    LastFmResponseCache cache(60s, 3, 100);
    // Without a lifetime of its own a reply gets the cache's 60 s. It is already gone at the
    // instant its lifetime ends.
    cache.store(bytesOf(10), "a", t0, std::nullopt, false);
    cache.store(bytesOf(10), "b", t0, 10s, true);
    EXPECT_EQ(cache.lookup("b", t0 + 9999ms), bytesOf(10));
    EXPECT_FALSE(cache.lookup("b", t0 + 10s));
    EXPECT_EQ(cache.lookup("a", t0 + 59s), bytesOf(10));
    EXPECT_FALSE(cache.lookup("a", t0 + 60s));
    EXPECT_EQ(cache.count(), 0);

    // Insertion order decides, whatever was looked up.
    for (const char* key : {"a", "b", "c"})
        cache.store(bytesOf(10), key, t0, std::nullopt, false);
    EXPECT_TRUE(cache.lookup("a", t0));
    cache.store(bytesOf(10), "d", t0, std::nullopt, false);
    EXPECT_FALSE(cache.lookup("a", t0));
    // Storing again makes a key the newest and counts its bytes once.
    cache.store(bytesOf(10, 'y'), "b", t0, std::nullopt, false);
    // By age the entries are now c, d, b, so `e` pushes out `c`.
    cache.store(bytesOf(10), "e", t0, std::nullopt, false);
    EXPECT_FALSE(cache.lookup("c", t0));
    EXPECT_EQ(cache.lookup("b", t0), bytesOf(10, 'y'));
    EXPECT_EQ(cache.count(), 3);

    // A reply as large as the cache pushes out all others; one byte more is not kept and still removes the
    // reply it replaces.
    cache.store(bytesOf(100), "big", t0, std::nullopt, false);
    EXPECT_EQ(cache.count(), 1);
    cache.store(bytesOf(101), "big", t0, std::nullopt, false);
    EXPECT_EQ(cache.count(), 0);
    cache.store(bytesOf(60), "f", t0, std::nullopt, false);
    // 60 and 41 bytes make 101, one above the limit, so the older reply goes although only two are
    // held.
    cache.store(bytesOf(41), "g", t0, std::nullopt, false);
    EXPECT_FALSE(cache.lookup("f", t0));
    EXPECT_TRUE(cache.lookup("g", t0));
}

TEST(LastFmResponseCache, DropsOnlyWhatMovesWithEachScrobble) {
    LastFmResponseCache cache(60s, 64, 1000);
    // The flag decides, not the lifetime: `moves too` has the default lifetime and is dropped as
    // well.
    cache.store(bytesOf(1), "moves", t0, 10s, true);
    cache.store(bytesOf(1), "stays", t0, std::nullopt, false);
    cache.store(bytesOf(1), "moves too", t0, std::nullopt, true);
    cache.dropScrobbleSensitiveEntries();
    EXPECT_EQ(cache.count(), 1);
    EXPECT_TRUE(cache.lookup("stays", t0));
}

TEST(LastFmImageCache, EvictsTheLeastRecentlyUsed) {
    LastFmImageCache cache(3, 100);
    const LastFmImage png{.data = bytesOf(10), .mimeType = "image/png"};
    for (const char* key : {"a", "b", "c"})
        cache.store(png, key);
    // This lookup makes `a` the most recent, which leaves `b` to go when `d` needs room.
    EXPECT_EQ(cache.lookup("a"), png);
    cache.store(png, "d");
    EXPECT_FALSE(cache.lookup("b"));
    EXPECT_TRUE(cache.lookup("a"));
    // An image above the byte limit isn't kept, and the smaller one under the same key goes too,
    // leaving c and d.
    cache.store({.data = bytesOf(101), .mimeType = "image/png"}, "a");
    EXPECT_FALSE(cache.lookup("a"));
    EXPECT_EQ(cache.count(), 2);
    // c and d hold 20 bytes. Another 91 make 111, and still 101 once one is dropped, so both have
    // to go.
    cache.store({.data = bytesOf(91), .mimeType = "image/gif"}, "e");
    EXPECT_EQ(cache.count(), 1);
    EXPECT_EQ(cache.lookup("e")->mimeType, "image/gif");
}

} // namespace
} // namespace lyrewave::test
