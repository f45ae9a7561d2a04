#include "AddOnKit/Presentation/PresentationState.h"
#include "PresentationFlags.h"

#include <gmock/gmock.h>

namespace lyrewave::test {
namespace {

using namespace PresentationEvents;

TEST(PresentationState, FollowsTheTransitionTable) {
    struct Case {
        std::string_view before;
        PresentationEvent event;
        std::string_view after;
    };
    const Case cases[] = {
        {"LUDAM", Link{false}, "LUDM"},
        {"-", Link{true}, "A"},
        {"LUD", Music{true}, "LUDM"},
        // A lock keeps an elapsed delay only when the screen was locked already.
        {"LUDAM", Locked{}, "LUDAM"},
        {"UDAM", Locked{}, "LUAM"},
        {"-", Locked{}, "L"},
        // Unlocking clears the lock flags, never the permission or the music.
        {"LUDAM", Unlocked{}, "AM"},
        {"LUDAM", Woke{true}, "LUDAM"},
        {"UDA", Woke{true}, "LUA"},
        {"LUDAM", Woke{false}, "AM"},
        // The delay counts only while locked with the lock interface shown, or once it has elapsed.
        {"LUA", DelayElapsed{}, "LUDA"},
        {"UA", DelayElapsed{}, "UA"},
        {"LA", DelayElapsed{}, "LA"},
        {"DA", DelayElapsed{}, "DA"},
        {"LUDAM", LyrewaveQuit{}, "LUDA"},
        {"LA", LockUIShown{}, "LUA"},
        // Hiding the lock interface always restarts the delay.
        {"LUDAM", LockUIHidden{}, "LAM"},
        {"DA", LockUIHidden{}, "A"},
    };
    for (const auto& [before, event, after] : cases)
        EXPECT_EQ(flags(before).reduce(event), flags(after))
            << before << " with event #" << event.index() << " gave "
            << testing::PrintToString(flags(before).reduce(event));
}

TEST(PresentationState, WantsWindowsOnlyWhenLockedShownElapsedAndAllowed) {
    for (const std::string_view letters : {"LUD", "LUA", "LDA", "UDA", "LUDM", "-"}) {
        EXPECT_FALSE(flags(letters).wantsWindows()) << letters;
        EXPECT_FALSE(flags(letters).showsCard()) << letters;
    }
    EXPECT_TRUE(flags("LUDA").wantsWindows());
    EXPECT_FALSE(flags("LUDA").showsCard());
    EXPECT_TRUE(flags("LUDAM").showsCard());

    EXPECT_TRUE(flags("LU").needsDelay());
    EXPECT_FALSE(flags("LUD").needsDelay());
    EXPECT_FALSE(flags("UAM").needsDelay());
}

} // namespace
} // namespace lyrewave::test
