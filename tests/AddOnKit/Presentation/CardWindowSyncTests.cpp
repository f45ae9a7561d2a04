/*
 * Checks the planning of card windows and their placement as pure calculations, without opening a
 * window. steps() compares two states and stepsForScreenChange() looks at one, both together with
 * the open windows, a held activity and the number of screens, and they return an ordered list of
 * steps. windowFrame() turns a screen's rectangle into that of the window. The printers at the top
 * make failed comparisons readable.
 */
#include "AddOnKit/Presentation/CardPlacement.h"
#include "AddOnKit/Presentation/CardWindowSync.h"
#include "Platform/Base/Overloaded.h"
#include "PresentationFlags.h"

#include <gmock/gmock.h>

namespace lyrewave {

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stand in the namespace of
// the type it prints and not in the test's own.
void PrintTo(const Rect& rect, std::ostream* out) {
    *out << '(' << rect.x << ", " << rect.y << ", " << rect.width << ", " << rect.height << ')';
}

namespace CardWindowSync {

void PrintTo(const Step& step, std::ostream* out) {
    // The enumerator's value is the index, so the names must keep the order of CardAppearance and
    // grow with it.
    constexpr const char* appearances[] = {"hidden", "entrance", "immediate"};
    // Each kind of step needs its own lambda here, or std::visit does not compile.
    std::visit(Overloaded{
                   [&](const Build& build) { *out << "build " << appearances[int(build.appearance)]; },
                   [&](const SetCardVisible& set) { *out << "setCardVisible " << set.isVisible; },
                   [&](const CloseAll&) { *out << "closeAll"; },
                   [&](const BeginActivity&) { *out << "beginActivity"; },
                   [&](const EndActivity&) { *out << "endActivity"; },
               },
               step);
}

} // namespace CardWindowSync

namespace test {
namespace {

using namespace CardWindowSync;
using Steps = std::vector<Step>;

TEST(CardWindowSync, PlansStateChanges) {
    // windows and hasActivity tell what is there before the plan is carried out, which may not
    // match the state in from. The expected steps are compared in order.
    struct Case {
        std::string_view from;
        std::string_view to;
        std::size_t windows;
        bool hasActivity;
        std::size_t screens;
        Steps expected;
    };
    // A plan adds only what is lacking: with the activity already held, Build comes without
    // BeginActivity, and with no window open, leaving the state needs no CloseAll.
    const Case cases[] = {
        // Unlocking while the card shows; the termination plan with nothing open.
        {"LUDAM", "AM", 2, true, 2, {CloseAll{}, EndActivity{}}},
        {"LUDAM", "-", 0, false, 1, {}},
        {"LUDA", "LUA", 0, true, 1, {EndActivity{}}},
        // The delay running out, with and without music; then music coming and going.
        {"LUAM", "LUDAM", 0, false, 2, {Build{CardAppearance::entrance}, BeginActivity{}}},
        {"LUA", "LUDA", 0, false, 1, {Build{CardAppearance::hidden}, BeginActivity{}}},
        {"LUA", "LUDA", 0, true, 1, {Build{CardAppearance::hidden}}},
        {"LUDA", "LUDAM", 1, true, 1, {SetCardVisible{true}}},
        {"LUDAM", "LUDA", 1, true, 1, {SetCardVisible{false}}},
        {"LUDAM", "LUDAM", 1, true, 1, {}},
        // Windows left over from a state that did not want them are reused, never doubled.
        {"LUAM", "LUDAM", 1, true, 1, {SetCardVisible{true}}},
        {"LUA", "LUDA", 1, true, 1, {}},
        // No screen to build on.
        {"LUAM", "LUDAM", 0, true, 0, {EndActivity{}}},
        {"LUAM", "LUDAM", 0, false, 0, {}},
    };
    for (const auto& [from, to, windows, hasActivity, screens, expected] : cases)
        EXPECT_EQ(steps(flags(from), flags(to), windows, hasActivity, screens), expected)
            << from << " → " << to << ", " << windows << " windows, activity " << hasActivity << ", "
            << screens << " screens";
}

// Open windows are never reused here, unlike in a change of state: they are closed before new ones
// are built.
TEST(CardWindowSync, RebuildsForEveryScreenChange) {
    struct Case {
        std::string_view state;
        std::size_t windows;
        bool hasActivity;
        std::size_t screens;
        Steps expected;
    };
    // A card that was already showing comes back as immediate, without a second entrance; only
    // with no window open does it make its entrance. An activity already held is kept through the
    // rebuild and ended only when nothing is built.
    const Case cases[] = {
        {"LUDAM", 1, true, 2, {CloseAll{}, Build{CardAppearance::immediate}}},
        {"LUDAM", 0, false, 1, {Build{CardAppearance::entrance}, BeginActivity{}}},
        {"LUDA", 2, true, 1, {CloseAll{}, Build{CardAppearance::hidden}}},
        {"LUDAM", 1, true, 0, {CloseAll{}, EndActivity{}}},
        {"LUAM", 1, true, 1, {CloseAll{}, EndActivity{}}},
        {"AM", 0, false, 1, {}},
    };
    for (const auto& [state, windows, hasActivity, screens, expected] : cases)
        EXPECT_EQ(stepsForScreenChange(flags(state), windows, hasActivity, screens), expected)
            << state << ", " << windows << " windows, activity " << hasActivity << ", " << screens
            << " screens";
}

TEST(CardPlacement, HangsTheCardCentredBelowTheTopOnWholePoints) {
    // The window adds 52 points on every side of the 400 x 222 card, which gives 504 x 326. On the
    // first screen x is (1512 - 504) / 2 = 504, and y is 0.7 * 982 - 222 - 52 = 413.4, rounded to
    // 413. The screen's origin is added before rounding: -1001 + 248.5 = -752.5 becomes -753.
    const std::pair<Rect, Rect> cases[] = {
        {{0, 0, 1512, 982}, {504, 413, 504, 326}},
        {{0, 0, 1440, 900}, {468, 356, 504, 326}},
        {{-1920, 0, 1920, 1080}, {-1212, 482, 504, 326}},
        // Half points round away from zero, on either side of the origin.
        {{0, 0, 1001, 1000}, {249, 426, 504, 326}},
        {{-1001, 0, 1001, 1000}, {-753, 426, 504, 326}},
        {{0, -1080, 1920, 1080}, {708, -598, 504, 326}},
    };
    for (const auto& [screen, window] : cases)
        EXPECT_EQ(CardPlacement::windowFrame(screen, {400, 222}, 52), window)
            << testing::PrintToString(screen);
}

} // namespace
} // namespace test
} // namespace lyrewave
