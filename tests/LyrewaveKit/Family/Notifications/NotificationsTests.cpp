/*
 * Checks the names of the family's notifications and their way from a post to an observer, within
 * this program and from another one. Delivery is not immediate, so the tests post, wait until a
 * counter reaches the expected value, and only then compare. To show that something was not
 * delivered, they wait for a later notification that is. The callbacks write to local variables by
 * reference, which therefore have to outlive the observers.
 */
#include "LyrewaveKit/Family/Notifications/DarwinNotificationCenter.h"
#include "LyrewaveKit/Family/Notifications/LyrewaveDarwinNotification.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Waiting.h"

#include <gmock/gmock.h>

#include <thread>

namespace lyrewave::test {
namespace {

namespace Names = LyrewaveDarwinNotification;

TEST(LyrewaveDarwinNotification, BuildsPerWidgetNamesFromTheIdentifierAsItIs) {
    // The identifier is appended without escaping or checks: spaces, dots and apostrophes stay,
    // and an empty one leaves a name that ends in a dot.
    const std::pair<std::string, std::string_view> cases[] = {
        {Names::widgetSettingsChanged("com.example.clock.v2"),
         "pl.brindlemoss.Lyrewave.widgetSettingsChanged.com.example.clock.v2"},
        {Names::widgetSettingsChanged(""), "pl.brindlemoss.Lyrewave.widgetSettingsChanged."},
        {Names::widgetUpdated("a b'c"), "pl.brindlemoss.Lyrewave.widgetUpdated.a b'c"},
        {Names::widgetReset("x"), "pl.brindlemoss.Lyrewave.widgetReset.x"},
    };
    for (const auto& [built, expected] : cases)
        EXPECT_EQ(built, expected);
    EXPECT_EQ(Names::playerStateChanged, "pl.brindlemoss.Lyrewave.playerStateChanged");
    EXPECT_EQ(Names::mainAppWillTerminate, "pl.brindlemoss.Lyrewave.mainAppWillTerminate");
    EXPECT_EQ(Names::lockScreenConfigurationChanged,
              "pl.brindlemoss.Lyrewave.lockScreenConfigurationChanged");
}

TEST(DarwinNotificationCenter, DeliversAPostOfAnotherProgramOnTheMainThread) {
    // Declared before the observer and so destroyed after it, which keeps the callback's reference
    // valid for as long as it can be called.
    std::vector<std::thread::id> calls;
    const DarwinNotificationObserver observer = DarwinNotificationCenter::shared().addObserver(
        std::string(Names::playerStateChanged), [&] { calls.push_back(std::this_thread::get_id()); });
    EXPECT_TRUE(observer.isObserving());
    EXPECT_EQ(observer.name(), Names::playerStateChanged);

    // The poster exits as soon as it has posted, as the main app does with its last notice, and leaves the
    // bus without a word.
    ChildProcess poster({built("bin/darwin-poster").string(), std::string(Names::playerStateChanged),
                         std::string(Names::mainAppWillTerminate)});
    EXPECT_EQ(poster.wait(), 0);
    ASSERT_TRUE(waitUntil([&] { return !calls.empty(); }));
    // A post from a second thread of this program must still call back on the test's thread. The
    // count of two also shows that the poster's other notification was not taken for this one.
    std::thread([] { DarwinNotificationCenter::shared().post(Names::playerStateChanged); }).join();
    ASSERT_TRUE(waitUntil([&] { return calls.size() == 2; }));
    EXPECT_THAT(calls, testing::Each(std::this_thread::get_id()));
}

TEST(DarwinNotificationObserver, IsOneRegistrationThatEndsWithTheObject) {
    const std::string name = Names::widgetUpdated("clock");
    std::map<std::string, int> calls;
    const auto counting = [&](std::string label) {
        // The label is captured by value because the callback outlives this call; the map is
        // shared by reference.
        return DarwinNotificationObserver(name, [&calls, label] { ++calls[label]; });
    };
    // Held by pointer so that this registration can be ended at a chosen moment while the second
    // one, of the same name, goes on.
    auto first = std::make_unique<DarwinNotificationObserver>(counting("first"));
    std::vector<DarwinNotificationObserver> kept;
    kept.push_back(counting("second"));
    // This name merely begins with the posted one, so it would be called if names were matched by
    // prefix.
    kept.push_back(DarwinNotificationCenter::shared().addObserver(Names::widgetUpdated("clock.face"),
                                                                  [&] { ++calls["other"]; }));

    DarwinNotificationCenter::shared().post(name);
    ASSERT_TRUE(waitUntil([&] { return calls["first"] == 1 && calls["second"] == 1; }));
    // Ends the first registration only: its count has to stay at 1 while the second goes on to 2.
    first.reset();
    DarwinNotificationCenter::shared().post(name);
    ASSERT_TRUE(waitUntil([&] { return calls["second"] == 2; }));
    kept.clear();
    // Nobody observes this post. The next observer registers after it and must hear just the post
    // that follows, which gives 1 and not 2.
    DarwinNotificationCenter::shared().post(name);
    const DarwinNotificationObserver last = counting("last");
    DarwinNotificationCenter::shared().post(name);
    ASSERT_TRUE(waitUntil([&] { return calls["last"] == 1; }));
    // Reading with the index operator also puts the key into the map, which is why the comparison
    // below lists it with 0.
    EXPECT_EQ(calls["other"], 0);
    EXPECT_EQ(calls, (std::map<std::string, int>{{"first", 1}, {"second", 2}, {"other", 0}, {"last", 1}}));
}

TEST(DarwinNotificationObserver, HearsANameOfAnyIdentifierAndOnlyThatName) {
    // An apostrophe and a great length are what the bus cannot take into the rule that it matches with.
    for (const std::string& identifier :
         {std::string("a b'c"), std::string("it's"), std::string(1000, 'w')}) {
        const std::string name = Names::widgetUpdated(identifier);
        int heard = 0;
        int heardByNeighbour = 0;
        const DarwinNotificationObserver observer(name, [&] { ++heard; });
        // The neighbour's name is one character longer, so a name that was cut short or matched by
        // its beginning would call the wrong observer.
        const DarwinNotificationObserver neighbour(name + "x", [&] { ++heardByNeighbour; });

        ChildProcess poster({built("bin/darwin-poster").string(), name + "x", name});
        EXPECT_EQ(poster.wait(), 0);
        EXPECT_TRUE(waitUntil([&] { return heard == 1 && heardByNeighbour == 1; })) << name.size();
        DarwinNotificationCenter::shared().post(name);
        EXPECT_TRUE(waitUntil([&] { return heard == 2; })) << name.size();
        // Neither of these two posts is for the first observer. Once the neighbour has heard the
        // second, the one before it has had its turn too, so a count still at 2 means that it was
        // not heard.
        DarwinNotificationCenter::shared().post(Names::widgetUpdated("other"));
        DarwinNotificationCenter::shared().post(name + "x");
        EXPECT_TRUE(waitUntil([&] { return heardByNeighbour == 2; })) << name.size();
        EXPECT_EQ(heard, 2) << name.size();
    }
}

} // namespace
} // namespace lyrewave::test
