#pragma once

#include "AddOnKit/Card/GlassCardView.h"
#include "AddOnKit/Presentation/CardWindowSync.h"
#include "AddOnKit/Presentation/PresentationState.h"
#include "Lyrewave_Lock_Screen/CardWindows/CardWindow.h"
#include "Lyrewave_Lock_Screen/CardWindows/ProcessActivity.h"
#include "Platform/Async/Lifetime.h"
#include "Platform/Base/Subscription.h"
#include "Platform/Log/Logger.h"

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace lyrewave {

/// Owns the card windows: one per screen, each with a glass card around a fresh content view. It carries
/// out the window steps that it is given, in order, holds a process activity while its windows exist, and
/// rebuilds the windows when the screens change. Main thread only, with a GUI application.
class CardWindowController {
public:
    using MakeContent = std::function<QWidget*()>;

    /// `makeContent` gives a new content view, which the card takes over, for every window built.
    explicit CardWindowController(MakeContent makeContent);
    CardWindowController(const CardWindowController&) = delete;
    CardWindowController& operator=(const CardWindowController&) = delete;
    ~CardWindowController() = default;

    /// The last state handed over, read by the plans; starts all false.
    PresentationState state;

    void apply(const std::vector<CardWindowSync::Step>& steps, std::string_view reason);
    /// Plans and applies the rebuild for the screens as they are now.
    void screensChanged();

    void build(CardWindowSync::CardAppearance appearance, std::string_view reason);
    void closeAll(std::string_view reason);
    /// To call after each change of `state`, with the state before it. Once the lock-screen delay runs with
    /// a card to show, draws one off screen, so that the windows built when the delay ends find the fonts,
    /// glyphs and shadow of their first frame ready. When the delay ends without windows, what that
    /// drawing kept goes back to the system.
    void followDelay(const PresentationState& old);
    /// Between locks the program only waits: to call after work there that leaves much memory free, such as
    /// taking a player state with its artwork, so that the memory goes back to the system. Leaves it while
    /// windows exist or a card has been drawn ahead, as their drawing takes it again.
    void releaseFreeMemoryBetweenLocks() const;

    [[nodiscard]] std::size_t windowCount() const { return entries_.size(); }
    [[nodiscard]] bool hasActivity() const { return activity_.has_value(); }
    [[nodiscard]] CardWindow& window(std::size_t index) const { return *entries_.at(index).window; }
    [[nodiscard]] GlassCardView& card(std::size_t index) const { return *entries_.at(index).card; }

private:
    struct Entry {
        std::unique_ptr<CardWindow> window;
        /// Owned by its window.
        GlassCardView* card = nullptr;
    };

    void setCardVisible(bool isVisible);
    void drawAhead();
    void observeScreens();

    MakeContent makeContent_;
    std::vector<Entry> entries_;
    std::optional<ProcessActivity> activity_;
    Subscription screenObserver_;
    bool isScreenChangePending_ = false;
    bool isDrawnAhead_ = false;
    Logger log_;
    Lifetime lifetime_;
};

} // namespace lyrewave
