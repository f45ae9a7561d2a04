#include "AddOnKit/Presentation/MusicFeed.h"
#include "Platform/Async/Executor.h"
#include "Platform/Async/ManualClock.h"

#include <gmock/gmock.h>

#include <optional>
#include <vector>

namespace lyrewave::test {
namespace {

TEST(MusicFeed, AfterAQuitTheDriverHasTheMusicAsTheTurnLeftIt) {
    struct Case {
        std::vector<bool> turnOfTheQuit;
        bool hasMusic;
    };
    // The model clears with the quit; a state taken in the same turn may bring the music back.
    const Case cases[] = {{{false}, false}, {{false, true}, true}, {{false, true, false}, false}};
    for (const Case& quit : cases) {
        ManualClock clock;
        PresentationDriver driver(clock);
        Observable<bool> isVisible(true);
        std::optional<MusicFeed> feed(std::in_place, isVisible, driver);
        MainQueue::drain();
        ASSERT_TRUE(driver.state().hasMusic);

        feed->quit();
        EXPECT_FALSE(driver.state().hasMusic) << "the card goes at once";
        for (const bool visible : quit.turnOfTheQuit)
            isVisible.set(visible);
        MainQueue::drain();
        EXPECT_EQ(driver.state().hasMusic, quit.hasMusic) << testing::PrintToString(quit.turnOfTheQuit);

        // The music comes and goes as before, and a feed that is gone feeds nothing.
        isVisible.set(!quit.hasMusic);
        MainQueue::drain();
        EXPECT_EQ(driver.state().hasMusic, !quit.hasMusic);
        feed->quit();
        feed.reset();
        isVisible.set(true);
        MainQueue::drain();
        EXPECT_FALSE(driver.state().hasMusic);
    }
}

} // namespace
} // namespace lyrewave::test
