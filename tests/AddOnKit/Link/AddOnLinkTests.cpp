/*
 * Checks the add-on's link to the main app, which sends hellos, applies the configuration in each
 * answer and derives from it whether it is connected, may show the player or must stop for a
 * removal. The fixture plays the app: it records hellos and answers at once, or holds an answer
 * until the test releases it. Holding answers lets a test act while a hello is under way, such as
 * joining it, stopping the link or destroying it. A manual clock drives the repeated hellos.
 */
#include "AddOnKit/Link/AddOnLink.h"
#include "Platform/Async/ManualClock.h"
#include "tests/support/Sandbox.h"
#include "tests/support/TestLog.h"
#include "tests/support/Waiting.h"

#include <gmock/gmock.h>

#include <deque>

namespace lyrewave::test {
namespace {

using testing::ElementsAre;

const LockScreenAddOnConfiguration enabled{.isEnabled = true, .minimumAddOnVersion = "1.0"};
// Enabled as well, so that a refusal can come from the removal request alone.
const LockScreenAddOnConfiguration removal{.isEnabled = true, .removalRequested = true};

AddOnIdentity identity(std::vector<std::string> arguments = {}, SystemVersion system = {}) {
    return {*Defaults::domain("test.link"), *Bundle::at(scratchFolder()), system, arguments};
}

/// The main app's side: answers each hello when the test says so, or at once with `answer`.
class LinkTest : public testing::Test {
protected:
    std::unique_ptr<AddOnLink> makeLink(AddOnIdentity who = identity()) {
        return std::make_unique<AddOnLink>(
            std::move(who), [this](LockScreenAddOnHello hello) { return answerHello(std::move(hello)); },
            clock, [this] { ++removals; });
    }

    // Runs on the fixture's state rather than the link's, so a held answer can still be released
    // after the link is gone.
    Task<LockScreenAddOnConfiguration> answerHello(LockScreenAddOnHello hello) {
        hellos.push_back(std::move(hello));
        if (!holdsAnswers)
            co_return answer;
        const Continuation<LockScreenAddOnConfiguration> later;
        // The stored copy and the one awaited below stand for the same wait: resuming the one in
        // the queue continues this coroutine.
        waiting.push_back(later);
        co_return co_await later;
    }

    // Releases the oldest held hello. The drain runs what the answer sets off, such as a follow-up
    // hello or the removal callback, so the test can check it right after this call.
    void answerNext(const LockScreenAddOnConfiguration& configuration) {
        ASSERT_FALSE(waiting.empty());
        waiting.front().resume(configuration);
        waiting.pop_front();
        MainQueue::drain();
    }

    ManualClock clock;
    std::vector<LockScreenAddOnHello> hellos;
    LockScreenAddOnConfiguration answer = enabled;
    // When true, a hello stays open until answerNext() is called for it.
    bool holdsAnswers = false;
    std::deque<Continuation<LockScreenAddOnConfiguration>> waiting;
    int removals = 0;
};

TEST_F(LinkTest, SaysHelloAtOnceThenAMinuteAfterEachAnswer) {
    holdsAnswers = true;
    auto link = makeLink();
    link->start();
    // A second start must not send a second hello.
    link->start();
    MainQueue::drain();
    EXPECT_EQ(hellos.size(), 1);
    // The answer comes at 5s, so the next hello is due at 65s. Were the minute counted from the
    // hello itself, it would go out at 60s, and the check after the next 59s, at 64s, would find
    // two.
    clock.advance(5s);
    answerNext(enabled);
    EXPECT_TRUE(link->allowsPlayer().get());

    clock.advance(59s);
    EXPECT_EQ(hellos.size(), 1);
    clock.advance(1s);
    EXPECT_EQ(hellos.size(), 2);
    answerNext(enabled);
    clock.advance(60s);
    EXPECT_EQ(hellos.size(), 3);
    answerNext(enabled);
}

TEST_F(LinkTest, JoinsHellosAskedForMeanwhileIntoOneFollowUp) {
    holdsAnswers = true;
    auto link = makeLink(identity({"add-on", "--installed"}));
    std::vector<TaskHandle<>> callers;
    callers.push_back(spawn(mainExecutor(), [&] { return link->sayHello(); }));
    MainQueue::drain();
    // These three arrive while the first hello is open. They share one follow-up, sent after its
    // answer, so four callers cause two hellos.
    for (int index = 0; index < 3; ++index)
        callers.push_back(spawn(mainExecutor(), [&] { return link->sayHello(); }));
    MainQueue::drain();
    ASSERT_EQ(hellos.size(), 1);

    answerNext(LockScreenAddOnConfiguration::locked);
    ASSERT_EQ(hellos.size(), 2);
    // The first answer releases nobody, not even the caller whose hello it answers: all four wait
    // until the follow-up is answered too.
    EXPECT_TRUE(std::ranges::none_of(callers, &TaskHandle<>::isFinished));
    answerNext(enabled);
    EXPECT_TRUE(std::ranges::all_of(callers, &TaskHandle<>::isFinished));
    EXPECT_EQ(hellos.size(), 2);
    EXPECT_EQ(link->configuration().get(), enabled);

    // Only the first hello of an installed launch supersedes a removal.
    EXPECT_TRUE(hellos[0].supersedesRemoval);
    EXPECT_FALSE(hellos[1].supersedesRemoval);
}

TEST_F(LinkTest, DerivesConnectionAndPermissionFromTheAnswer) {
    struct Case {
        LockScreenAddOnConfiguration answer;
        SystemVersion system;
        bool isConnected;
        bool allowsPlayer;
    };
    // Connected means that the answer differs from the fallback, so a disabled add-on with minimum
    // version 2.0 is still connected. The player needs more: an enabled add-on, a supported system
    // and no removal request.
    const Case cases[] = {
        {enabled, {26, 0, 0}, true, true},
        {enabled, {25, 6, 0}, true, false},
        {{.isEnabled = false, .minimumAddOnVersion = "2.0"}, {26, 0, 0}, true, false},
        // A real answer that equals the fallback in every field cannot be told from none.
        {LockScreenAddOnConfiguration::locked, {26, 0, 0}, false, false},
        {{.isEnabled = true, .removalRequested = true}, {26, 0, 0}, true, false},
    };
    for (const auto& [given, system, isConnected, allowsPlayer] : cases) {
        answer = given;
        auto link = makeLink(identity({}, system));
        await(link->sayHello());
        EXPECT_EQ(link->isConnected().get(), isConnected) << given.minimumAddOnVersion;
        EXPECT_EQ(link->allowsPlayer().get(), allowsPlayer) << given.minimumAddOnVersion;
    }
}

TEST_F(LinkTest, LogsAndAnnouncesOnlyChangedAnswers) {
    auto link = makeLink();
    int changes = 0;
    const auto subscription = link->configuration().observe([&](const auto&) { ++changes; });
    await(link->sayHello());
    await(link->sayHello());
    answer = LockScreenAddOnConfiguration::locked;
    await(link->sayHello());
    // Three answers bring two changes, because the second repeats the first. The log below has two
    // lines for the same reason.
    EXPECT_EQ(changes, 2);
    EXPECT_THAT(
        logLines(),
        ElementsAre("info pl.brindlemoss.Lyrewave.LockScreenAddOn link: Configuration: enabled true, removal "
                    "requested false, minimum add-on version 1.0",
                    "info pl.brindlemoss.Lyrewave.LockScreenAddOn link: Configuration: enabled false, "
                    "removal requested false, minimum add-on version 0"));
}

TEST_F(LinkTest, StopsForGoodWhenAskedForTheRemoval) {
    holdsAnswers = true;
    auto link = makeLink();
    link->start();
    MainQueue::drain();
    // Joins the open hello, which would normally call for a follow-up. The removal has to release
    // this caller without sending one.
    const auto joiner = spawn(mainExecutor(), [&] { return link->sayHello(); });
    MainQueue::drain();
    answerNext(removal);

    EXPECT_EQ(removals, 1);
    EXPECT_TRUE(link->isStopped().get());
    EXPECT_TRUE(joiner.isFinished());
    EXPECT_TRUE(logged("Lyrewave asked for removal; no more hellos"));
    clock.advance(10min);
    // After a removal neither a new start nor a direct hello reaches the app, and the wait below
    // must still return. No sleeper is left on the clock, so no later hello is scheduled.
    link->start();
    await(link->sayHello());
    EXPECT_EQ(hellos.size(), 1);
    EXPECT_EQ(clock.sleeperCount(), 0);
}

TEST_F(LinkTest, DropsTheAnswerOfAHelloThatAStopOvertook) {
    holdsAnswers = true;
    auto link = makeLink();
    link->start();
    MainQueue::drain();
    const auto joiner = spawn(mainExecutor(), [&] { return link->sayHello(); });
    MainQueue::drain();
    // The hello is still open here. Its late answer must not be applied, so the configuration
    // keeps the fallback, and the joined caller is released without a follow-up.
    link->stop();
    answerNext(enabled);
    EXPECT_EQ(link->configuration().get(), LockScreenAddOnConfiguration::locked);
    EXPECT_EQ(hellos.size(), 1);
    EXPECT_TRUE(joiner.isFinished());
}

TEST_F(LinkTest, EndsWithItsOwner) {
    holdsAnswers = true;
    auto link = makeLink();
    link->start();
    MainQueue::drain();
    // The answer released next asks for a removal, but with the link gone the callback must not
    // run, nor may a timer send another hello.
    link.reset();
    answerNext(removal);
    clock.advance(2min);
    EXPECT_EQ(removals, 0);
    EXPECT_EQ(hellos.size(), 1);
}

TEST_F(LinkTest, LetsItsOwnerGoWhileItsHellosWait) {
    holdsAnswers = true;
    for (int round = 0; round < 50; ++round) {
        auto link = makeLink();
        link->start();
        MainQueue::drain();
        const auto joiner = spawn(mainExecutor(), [&] { return link->sayHello(); });
        MainQueue::drain();
        // Destroys the link while one caller has a hello open and another waits on it.
        link.reset();
        // The hello under way ends with the link, and so does the wait of whoever joined it. Under
        // AddressSanitizer, a hello that went on would apply its answer to the freed link.
        EXPECT_THROW(await(joiner), CancellationError);
        answerNext(removal);
    }
    // Wakes whatever timer a destroyed link might have left behind; a total of 50 hellos means one
    // per round and none from such a timer.
    clock.advance(2min);
    EXPECT_EQ(removals, 0);
    EXPECT_EQ(hellos.size(), 50);
}

TEST_F(LinkTest, LetsItsOwnerGoWhenItHearsOfTheRemoval) {
    holdsAnswers = true;
    for (int round = 0; round < 200; ++round) {
        // Declared before it is filled, so that the callback can capture the variable and destroy
        // the link from inside the link's own call.
        std::unique_ptr<AddOnLink> link;
        link = std::make_unique<AddOnLink>(
            identity(), [this](LockScreenAddOnHello hello) { return answerHello(std::move(hello)); }, clock,
            [&] {
                ++removals;
                link.reset();
            });
        link->start();
        MainQueue::drain();
        const auto joiner = spawn(mainExecutor(), [&] { return link->sayHello(); });
        MainQueue::drain();
        // Under AddressSanitizer, a hello that looked at the link after its removal callback would read
        // the freed link.
        answerNext(removal);
        EXPECT_FALSE(link);
        EXPECT_NO_THROW(await(joiner)) << "those who joined hear the answer";
    }
    clock.advance(2min);
    // One removal and one hello per round: destroying the link in its callback neither repeats the
    // callback nor starts a follow-up for the joined caller.
    EXPECT_EQ(removals, 200);
    EXPECT_EQ(hellos.size(), 200);
}

} // namespace
} // namespace lyrewave::test
