/*
 * Turns a presentation state and the counts of what exists into an ordered list of steps, keeping
 * nothing between calls. Both planners hand over to `closeSteps` when no windows are wanted and to
 * `buildSteps` when new ones are due.
 */
#include "AddOnKit/Presentation/CardWindowSync.h"

namespace lyrewave::CardWindowSync {

namespace {

std::vector<Step> closeSteps(std::size_t windowCount, bool hasActivity) {
    std::vector<Step> plan;
    if (windowCount > 0)
        plan.emplace_back(CloseAll{});
    if (hasActivity)
        plan.emplace_back(EndActivity{});
    return plan;
}

} // namespace

std::vector<Step> steps(const PresentationState& from, const PresentationState& to, std::size_t windowCount,
                        bool hasActivity, std::size_t screenCount) {
    if (!to.wantsWindows())
        return closeSteps(windowCount, hasActivity);
    if (windowCount == 0)
        return buildSteps(to.hasMusic ? CardAppearance::entrance : CardAppearance::hidden, hasActivity,
                          screenCount);
    // The windows stay: at most the card inside them changes.
    if (!from.wantsWindows()) {
        // Windows can still stand although the old state wanted none. Its music flag then says
        // nothing about the card, so music shows the card even when that flag did not change.
        if (to.hasMusic)
            return {SetCardVisible{true}};
        return {};
    }
    if (from.hasMusic != to.hasMusic)
        return {SetCardVisible{to.hasMusic}};
    return {};
}

std::vector<Step> stepsForScreenChange(const PresentationState& state, std::size_t windowCount,
                                       bool hasActivity, std::size_t screenCount) {
    if (!state.wantsWindows())
        return closeSteps(windowCount, hasActivity);
    std::vector<Step> plan;
    if (windowCount > 0)
        plan.emplace_back(CloseAll{});
    // The count is the one from before the planned `CloseAll`: with music and two windows the card
    // returns at once, with none it makes its entrance.
    const CardAppearance appearance = !state.hasMusic   ? CardAppearance::hidden
                                      : windowCount > 0 ? CardAppearance::immediate
                                                        : CardAppearance::entrance;
    for (Step& step : buildSteps(appearance, hasActivity, screenCount))
        plan.push_back(step);
    return plan;
}

std::vector<Step> buildSteps(CardAppearance appearance, bool hasActivity, std::size_t screenCount) {
    if (screenCount == 0)
        return hasActivity ? std::vector<Step>{EndActivity{}} : std::vector<Step>{};
    std::vector<Step> plan{Build{appearance}};
    if (!hasActivity)
        plan.emplace_back(BeginActivity{});
    return plan;
}

} // namespace lyrewave::CardWindowSync
