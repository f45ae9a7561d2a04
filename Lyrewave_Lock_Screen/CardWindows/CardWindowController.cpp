#include "Lyrewave_Lock_Screen/CardWindows/CardWindowController.h"

#include "AddOnKit/Layout/PlayerLayout.h"
#include "AddOnKit/Log/AddOnLog.h"
#include "AddOnKit/Presentation/CardPlacement.h"
#include "Lyrewave_Lock_Screen/SkyLight/SkyLight.h"
#include "Platform/Async/Executor.h"
#include "Platform/Base/Overloaded.h"
#include "Platform/Dependencies/Dependencies.h"
#include "Platform/Desktop/Screens/Screens.h"
#include "Platform/UI/DrawingCaches.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <fmt/format.h>

#include <cmath>

namespace lyrewave {
namespace {

constexpr std::string_view activityReason = "Showing the Lyrewave player on the lock screen";

std::string text(const Rect& rect) {
    return fmt::format("{{{{{:g}, {:g}}}, {{{:g}, {:g}}}}}", rect.x, rect.y, rect.width, rect.height);
}

/// From the upward global space to the window system's, which grows downwards from the primary screen's
/// top-left corner.
QRect downwards(const Rect& frame) {
    const QScreen* primary = QGuiApplication::primaryScreen();
    const QRect origin = primary ? primary->geometry() : QRect();
    return {static_cast<int>(std::lround(frame.x + origin.x())),
            static_cast<int>(std::lround(origin.y() + origin.height() - (frame.y + frame.height))),
            static_cast<int>(std::lround(frame.width)), static_cast<int>(std::lround(frame.height))};
}

} // namespace

CardWindowController::CardWindowController(MakeContent makeContent)
    : makeContent_(std::move(makeContent)), log_(AddOnLog::logger("presenter")) {
    observeScreens();
}

void CardWindowController::observeScreens() {
    // One change of the configuration comes as several signals; they are taken together on the next turn.
    screenObserver_ = dependency<ScreenListKey>().observeChanges(lifetime_.guard([this] {
        if (std::exchange(isScreenChangePending_, true))
            return;
        QTimer::singleShot(0, lifetime_.guard([this] {
            isScreenChangePending_ = false;
            screensChanged();
        }));
    }));
}

void CardWindowController::apply(const std::vector<CardWindowSync::Step>& steps, std::string_view reason) {
    using namespace CardWindowSync;
    for (const Step& step : steps)
        std::visit(Overloaded{
                       [&](const Build& build) { this->build(build.appearance, reason); },
                       [&](const SetCardVisible& visible) { setCardVisible(visible.isVisible); },
                       [&](const CloseAll&) { closeAll(reason); },
                       [&](const BeginActivity&) {
                           if (!entries_.empty() && !activity_)
                               activity_.emplace(std::string(activityReason));
                       },
                       [&](const EndActivity&) { activity_.reset(); },
                   },
                   step);
}

void CardWindowController::setCardVisible(bool isVisible) {
    log_.info("card: %{public}s on %ld window(s)", isVisible ? "fading in" : "fading out",
              long(entries_.size()));
    for (const Entry& entry : entries_) {
        entry.window->setIgnoresMouseEvents(!isVisible);
        if (isVisible && !entry.card->isShown())
            entry.card->entrance();
        else if (!isVisible)
            entry.card->exit();
    }
}

void CardWindowController::build(CardWindowSync::CardAppearance appearance, std::string_view reason) {
    const std::vector<Screen> screens = dependency<ScreenListKey>().current();
    log_.info("windows: building %ld (%{public}s), card %{bool}d", long(screens.size()), reason,
              state.showsCard());
    long screenNumber = 0;
    for (const Screen& screen : screens) {
        ++screenNumber;
        QWidget* content = makeContent_();
        const Rect frame =
            CardPlacement::windowFrame(screen.frame, PlayerLayout::cardSize, PlayerLayout::shadowMargin);
        auto window = std::make_unique<CardWindow>(downwards(frame));
        auto* card = new GlassCardView(content, ReducedMotion::shared(), window.get());
        card->setGeometry(window->rect());
        window->setIgnoresMouseEvents(appearance == CardWindowSync::CardAppearance::hidden);
        window->show();
        window->raise();
        log_.info("window %ld on screen %ld %{public}s at %{public}s", window->windowNumber(), screenNumber,
                  text(screen.frame), text(frame));
        SkyLight::shared().put(*window->windowHandle());
        entries_.push_back({std::move(window), card});
    }
    if (appearance == CardWindowSync::CardAppearance::hidden)
        return;
    std::vector<QPointer<GlassCardView>> cards;
    cards.reserve(entries_.size());
    for (const Entry& entry : entries_)
        cards.emplace_back(entry.card);
    QTimer::singleShot(0, lifetime_.guard([this, cards = std::move(cards), appearance] {
        if (!state.showsCard())
            return;
        for (const QPointer<GlassCardView>& card : cards) {
            if (!card || card->isShown())
                continue;
            if (appearance == CardWindowSync::CardAppearance::entrance)
                card->entrance();
            else
                card->showImmediately();
        }
    }));
}

void CardWindowController::closeAll(std::string_view reason) {
    log_.info("windows: closing %ld (%{public}s)", long(entries_.size()), reason);
    for (Entry& entry : entries_) {
        entry.window->hide();
        entry.window->close();
    }
    // Each window takes its card and content with it.
    const bool hadWindows = !entries_.empty();
    entries_.clear();
    // Between locks the program only waits: what drawing the cards kept goes back to the system rather
    // than waiting for the next lock.
    if (hadWindows)
        DrawingCaches::release();
}

void CardWindowController::followDelay(const PresentationState& old) {
    const auto waitsToShow = [](const PresentationState& some) {
        return some.needsDelay() && some.allowsPlayer && some.hasMusic;
    };
    if (waitsToShow(state) && !waitsToShow(old) && !isDrawnAhead_ && entries_.empty()) {
        // Behind the start of the delay, which is queued on the main executor too: the drawing must not
        // make the delay longer.
        mainExecutor()->post(lifetime_.guard([this, waitsToShow] {
            if (waitsToShow(state) && !isDrawnAhead_ && entries_.empty())
                drawAhead();
        }));
        return;
    }
    if (isDrawnAhead_ && !state.needsDelay()) {
        isDrawnAhead_ = false;
        // Windows built since have used it, and give it back when they close.
        if (entries_.empty())
            DrawingCaches::release();
    }
}

void CardWindowController::releaseFreeMemoryBetweenLocks() const {
    if (entries_.empty() && !isDrawnAhead_)
        DrawingCaches::releaseFreeMemory();
}

void CardWindowController::drawAhead() {
    GlassCardView card(makeContent_(), ReducedMotion::shared());
    card.showImmediately();
    std::ignore = card.grab();
    isDrawnAhead_ = true;
}

void CardWindowController::screensChanged() {
    const std::size_t screenCount = dependency<ScreenListKey>().current().size();
    log_.info("screens changed: %ld screen(s), %ld window(s), windows wanted %{bool}d", long(screenCount),
              long(entries_.size()), state.wantsWindows());
    apply(CardWindowSync::stepsForScreenChange(state, entries_.size(), activity_.has_value(), screenCount),
          "screens changed");
}

} // namespace lyrewave
