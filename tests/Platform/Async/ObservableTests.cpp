/*
 * Checks how an Observable hands values to its observers, either at once through `observe` or once
 * per drain of the main queue through `follow`, and how a Lifetime mutes callbacks it has guarded.
 */
#include "Platform/Async/Lifetime.h"
#include "Platform/Async/Observable.h"

#include <gmock/gmock.h>

namespace lyrewave::test {
namespace {

using testing::ElementsAre;

TEST(Observable, NotifiesOnlyOfRealChangesAndOnlyWhileSubscribed) {
    Observable<int> volume(50);
    std::vector<int> seen;
    Subscription subscription = volume.observe([&](int value) { seen.push_back(value); });
    for (const int value : {50, 60, 60, 70})
        volume.set(value);
    subscription.reset();
    volume.set(80);
    EXPECT_THAT(seen, ElementsAre(60, 70));
}

TEST(Observable, LetsAnObserverEndSubscriptionsInMidDelivery) {
    Observable<int> volume;
    int calls = 0;
    Subscription first;
    Subscription second;
    first = volume.observe([&](int value) {
        // Both subscriptions end while the value 1 is still being delivered, so `second` is not
        // called for it and the nested `set` finds no observer: `calls` stays 1.
        first.reset();
        second.reset();
        ++calls;
        volume.set(value + 1);
    });
    second = volume.observe([&](int) { ++calls; });
    volume.set(1);
    EXPECT_EQ(calls, 1);
}

TEST(Observable, FollowsTheLatestValueOfEachTurn) {
    Observable<int> volume(1);
    std::vector<int> seen;
    Subscription subscription = volume.follow([&](int value) { seen.push_back(value); });
    EXPECT_THAT(seen, ElementsAre());

    // The empty turn delivers the initial 1, {2, 3} only its last value, {4, 3} nothing because it
    // ends where it began, and {5} gives 5.
    for (const auto& turn : std::vector<std::vector<int>>{{}, {2, 3}, {4, 3}, {5}}) {
        for (const int value : turn)
            volume.set(value);
        MainQueue::drain();
    }
    volume.set(6);
    subscription.reset();
    MainQueue::drain();
    EXPECT_THAT(seen, ElementsAre(1, 3, 5));
}

TEST(Lifetime, SilencesCallbacksOnceTheOwnerIsGone) {
    std::optional<Lifetime> lifetime(std::in_place);
    int total = 0;
    const std::function<void(int)> add = lifetime->guard([&](int number) { total += number; });
    add(1);
    lifetime.reset();
    add(10);
    EXPECT_EQ(total, 1);
}

} // namespace
} // namespace lyrewave::test
