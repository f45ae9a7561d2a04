/*
 * Posts notifications by name and checks which observers hear them, in what order, on which thread
 * and until when. On the main executor, delivery happens on the test's own thread while that
 * thread waits, awaits or drains, which is why plain locals can hold the record there. Where a
 * second thread touches the record, it is atomic or guarded by a mutex.
 */
#include "Platform/Async/Spawn.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "tests/support/TestLog.h"
#include "tests/support/Waiting.h"

#include <gmock/gmock.h>

#include <mutex>
#include <thread>

namespace lyrewave::test {
namespace {

using testing::ElementsAre;

TEST(NotificationCenter, DeliversEachPostOnTheMainExecutorInTheOrderOfPosting) {
    NotificationCenter center(mainExecutor());
    const auto mainThread = std::this_thread::get_id();
    std::vector<std::string> heard;
    bool isAlwaysMain = true;
    const auto observer = [&](std::string label) {
        return [&, label] {
            heard.push_back(label);
            isAlwaysMain = isAlwaysMain && std::this_thread::get_id() == mainThread;
        };
    };
    const Subscription first = center.observe("changed", observer("first"));
    const Subscription other = center.observe("other", observer("other"));
    const Subscription second = center.observe("changed", observer("second"));
    // Joined at once, so this thread's three posts are queued before the main thread adds its own;
    // unjoined, the expected order would be left to chance.
    std::jthread([&] {
        center.post("changed");
        center.post("other");
        center.post("nobody listens");
    }).join();
    center.post("changed");
    EXPECT_TRUE(heard.empty()) << "a post is never delivered inside the call";
    ASSERT_TRUE(waitUntil([&] { return heard.size() == 5; }));
    EXPECT_THAT(heard, ElementsAre("first", "second", "other", "first", "second"));
    EXPECT_TRUE(isAlwaysMain);
}

TEST(NotificationCenter, CallsNoObserverWhoseSubscriptionHasEnded) {
    NotificationCenter center(mainExecutor());
    std::vector<std::string> heard;
    Subscription late;
    Subscription ended = center.observe("changed", [&] { heard.push_back("ended"); });
    Subscription quitter;
    quitter = center.observe("changed", [&] {
        heard.push_back("quitter");
        // The callback still uses its captures after this, so the function being run must survive
        // the end of its subscription.
        quitter.reset();
        // Begun during a delivery, it hears the next post only.
        late = center.observe("changed", [&] { heard.push_back("late"); });
    });
    const Subscription ender = center.observe("changed", [&] { heard.push_back("ender"); });
    // Sits between two recording observers: "last" is heard only if the exception does not stop
    // the delivery.
    const Subscription throwing = center.observe("changed", [] { throw std::runtime_error("observer"); });
    const Subscription last = center.observe("changed", [&] { heard.push_back("last"); });

    center.post("changed");
    // Ended after the post but before its delivery.
    ended.reset();
    // Quitter, ender and last make three; the next post adds ender, last and late, which comes at
    // the end because it subscribed last.
    ASSERT_TRUE(waitUntil([&] { return heard.size() == 3; }));
    center.post("changed");
    ASSERT_TRUE(waitUntil([&] { return heard.size() == 6; }));
    EXPECT_THAT(heard, ElementsAre("quitter", "ender", "last", "ender", "last", "late"));
    EXPECT_TRUE(logged("notification observer"));
    clearLog();
}

TEST(NotificationCenter, PostAndWaitEndsOnlyOnceEveryObserverHasHeard) {
    NotificationCenter center(mainExecutor());
    std::atomic<int> heard = 0;
    const Subscription observer = center.observe("changed", [&] { ++heard; });
    // Waits on a pool thread, leaving the main thread free to deliver. A result of 0 would mean
    // that the coroutine resumed before the observer ran.
    const auto heardWhenDone = spawn(poolExecutor(), [&]() -> Task<int> {
        co_await center.postAndWait("changed");
        co_return heard.load();
    });
    EXPECT_EQ(await(heardWhenDone), 1);
    // Here the waiting thread is also the delivering one, so await has to run the main queue or it
    // would never return.
    await(center.postAndWait("changed"));
    EXPECT_EQ(heard, 2);
}

TEST(NotificationCenter, KeepsTheOrderOfEachPosterAmongMany) {
    NotificationCenter center(makeSerialExecutor("notifications"));
    constexpr int posters = 4;
    constexpr int posts = 200;
    std::mutex mutex;
    std::vector<std::vector<int>> heard(posters);
    std::vector<Subscription> subscriptions;
    // Each post has its own name and observer: post 17 of poster 2 goes out as "2.17" and appends
    // 17 to heard[2].
    for (int poster = 0; poster < posters; ++poster)
        for (int post = 0; post < posts; ++post)
            subscriptions.push_back(
                center.observe(std::to_string(poster) + "." + std::to_string(post), [&, poster, post] {
                    const std::lock_guard guard(mutex);
                    heard[poster].push_back(post);
                }));
    std::vector<std::jthread> threads;
    for (int poster = 0; poster < posters; ++poster)
        threads.emplace_back([&, poster] {
            for (int post = 0; post < posts; ++post)
                center.post(std::to_string(poster) + "." + std::to_string(post));
        });
    threads.clear();
    ASSERT_TRUE(waitUntil([&] {
        const std::lock_guard guard(mutex);
        return std::ranges::all_of(heard, [](const auto& list) { return list.size() == posts; });
    }));
    // Read without the lock because all 800 calls, one for each post, are in by now. The order
    // between posters is left open.
    for (const auto& list : heard)
        EXPECT_TRUE(std::ranges::is_sorted(list));
}

TEST(NotificationCenter, DeliversQueuedPostsAndEndsSubscriptionsAfterItsOwnEnd) {
    bool heard = false;
    Subscription outliving;
    {
        NotificationCenter center(mainExecutor());
        outliving = center.observe("changed", [&] { heard = true; });
        center.post("changed");
    }
    // The main queue waits for this thread to run it, so the post is still undelivered when the
    // center is destroyed.
    MainQueue::drain();
    EXPECT_TRUE(heard);
    outliving.reset();
}

TEST(NotificationCenter, HasOneStandardCenterForTheProcess) {
    int standard = 0;
    const Subscription observer = NotificationCenter::standard().observe("changed", [&] { ++standard; });
    await(NotificationCenter::standard().postAndWait("changed"));
    EXPECT_EQ(&NotificationCenter::standard(), &NotificationCenter::standard());
    EXPECT_EQ(standard, 1);
}

} // namespace
} // namespace lyrewave::test
