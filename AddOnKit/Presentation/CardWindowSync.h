#pragma once

#include "AddOnKit/Presentation/PresentationState.h"

#include <cstddef>
#include <variant>
#include <vector>

/// Plans what the card-window controller does when the presentation state or the screens change. Touches
/// no window.
///
/// Every plan keeps this order: `CloseAll` before `Build`, `Build` before `BeginActivity`, `EndActivity`
/// last. Windows are built only when none exist; a state change never rebuilds them and a screen change
/// always does. The activity begins only with a build and ends only when the windows close or cannot be
/// built.
namespace lyrewave::CardWindowSync {

/// How the card shows in freshly built windows.
enum class CardAppearance {
    /// No music: the card is hidden.
    hidden,
    /// The card plays its entrance once the windows exist.
    entrance,
    /// At once, without animation: the windows are rebuilt under a card that was already on screen.
    immediate,
};

/// Builds one card window per screen.
struct Build {
    CardAppearance appearance = CardAppearance::hidden;
    bool operator==(const Build&) const = default;
};
/// Shows or hides the card in every existing window.
struct SetCardVisible {
    bool isVisible = false;
    bool operator==(const SetCardVisible&) const = default;
};
struct CloseAll {
    bool operator==(const CloseAll&) const = default;
};
/// Begins the process activity held while cards are on screen.
struct BeginActivity {
    bool operator==(const BeginActivity&) const = default;
};
struct EndActivity {
    bool operator==(const EndActivity&) const = default;
};

using Step = std::variant<Build, SetCardVisible, CloseAll, BeginActivity, EndActivity>;

/// The steps from the last applied state to a new one, given the windows and activity that exist now.
[[nodiscard]] std::vector<Step> steps(const PresentationState& from, const PresentationState& to,
                                      std::size_t windowCount, bool hasActivity, std::size_t screenCount);

/// The steps that rebuild the windows for a new screen configuration.
[[nodiscard]] std::vector<Step> stepsForScreenChange(const PresentationState& state, std::size_t windowCount,
                                                     bool hasActivity, std::size_t screenCount);

/// A build with its activity, or with no screen the end of the activity.
[[nodiscard]] std::vector<Step> buildSteps(CardAppearance appearance, bool hasActivity,
                                           std::size_t screenCount);

} // namespace lyrewave::CardWindowSync
