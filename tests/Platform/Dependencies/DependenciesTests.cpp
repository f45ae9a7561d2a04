/*
 * Checks how a dependency is looked up by its key type and what its placeholders do when called. A
 * lookup gives the newest override still alive, then the key's live value, and for a key without
 * one the placeholder. Overrides last as long as their objects, so scopes and an early reset steer
 * the results.
 */
#include "Platform/Dependencies/Dependencies.h"
#include "Platform/Dependencies/Unimplemented.h"
#include "tests/support/TestLog.h"
#include "tests/support/Waiting.h"

#include <gmock/gmock.h>

namespace lyrewave::test {
namespace {

// A service as a set of replaceable functions. The overrides below fill in only greet; calling a
// member left empty would throw std::bad_function_call.
struct GreetingClient {
    std::function<std::string(std::string)> greet;
    std::function<void()> wave;
    std::function<Task<int>()> count;
};

struct LiveGreetingKey {
    using Value = GreetingClient;
    static GreetingClient liveValue() {
        // The coroutine lambda in count is a temporary, gone before its task may run. It captures
        // nothing, so the task has nothing left dangling.
        return {.greet = [](std::string name) { return "hello " + name; },
                .wave = [] {},
                .count = [] { return []() -> Task<int> { co_return 1; }(); }};
    }
    static GreetingClient placeholderValue() {
        return {.greet = unimplemented<std::string(std::string)>("GreetingClient.greet"),
                .wave = unimplemented<void()>("GreetingClient.wave"),
                .count = unimplemented<Task<int>()>("GreetingClient.count")};
    }
};

/// A service whose live value only a program composes.
struct ComposedGreetingKey {
    using Value = GreetingClient;
    static GreetingClient placeholderValue() { return LiveGreetingKey::placeholderValue(); }
};

TEST(Dependencies, GiveTheInnermostOverrideElseTheLiveValue) {
    EXPECT_EQ(dependency<LiveGreetingKey>().greet("you"), "hello you");
    {
        const DependencyOverride<LiveGreetingKey> outer(
            {.greet = [](std::string) { return std::string("outer"); }});
        // Held by pointer so that it can end before the override made after it, which nested
        // scopes alone would not allow.
        auto inner = std::make_unique<DependencyOverride<LiveGreetingKey>>(
            GreetingClient{.greet = [](std::string) { return std::string("inner"); }});
        EXPECT_EQ(dependency<LiveGreetingKey>().greet(""), "inner");
        {
            const DependencyOverride<LiveGreetingKey> innermost(
                {.greet = [](std::string) { return std::string("3"); }});
            inner.reset(); // out of order: only that one goes
            EXPECT_EQ(dependency<LiveGreetingKey>().greet(""), "3");
        }
        // With the innermost gone, the lookup must skip the one already reset and reach the outer
        // one.
        EXPECT_EQ(dependency<LiveGreetingKey>().greet(""), "outer");
    }
    EXPECT_EQ(dependency<LiveGreetingKey>().greet("again"), "hello again");
}

TEST(Dependencies, PlaceholdersReportEveryCallByName) {
    const GreetingClient placeholder = dependency<ComposedGreetingKey>();
    // A text has an empty value to return, so this call is logged and goes on.
    EXPECT_EQ(placeholder.greet("x"), "");
    placeholder.wave();
    // The call and the wait are both inside the macro, so a throw from either one counts.
    EXPECT_THROW(test::await(placeholder.count()), UnimplementedError);
    // The value given here is returned whatever the argument is.
    const auto withValue = unimplemented<int(int)>("GreetingClient.size", 7);
    EXPECT_EQ(withValue(1), 7);

    EXPECT_EQ(logCount("Unimplemented: 'GreetingClient.greet'"), 1u);
    EXPECT_EQ(logCount("Unimplemented: 'GreetingClient.wave'"), 1u);
    EXPECT_EQ(logCount("Unimplemented: 'GreetingClient.count'"), 1u);
    EXPECT_EQ(logCount("Unimplemented: 'GreetingClient.size'"), 1u);
    // The log would fail this test, which meant to provoke it.
    clearLog();
}

TEST(Dependencies, AResultWithoutAnEmptyValueThrows) {
    // Its only constructor for a new value needs an int, so a placeholder has no empty result to
    // make up.
    struct NoDefault {
        explicit NoDefault(int) {}
    };
    // Making the placeholder neither throws nor needs a result; only the call does.
    const auto make = unimplemented<NoDefault()>("Maker.make");
    EXPECT_THROW((void)make(), UnimplementedError);
    EXPECT_TRUE(logged("Unimplemented: 'Maker.make'"));
    clearLog();
}

} // namespace
} // namespace lyrewave::test
