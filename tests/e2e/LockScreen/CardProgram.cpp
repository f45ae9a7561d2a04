// Shows the player card above the lock screen while the lock interface is shown, in one window per screen
// built as the add-on builds its card windows, and prints what happens: "card shown" with the places of
// its controls in a window, "card closed", and each action of the card with its value.

#include "AddOnKit/Card/GlassCardView.h"
#include "AddOnKit/Card/PlayerView.h"
#include "Lyrewave_Lock_Screen/LockMonitor/LockMonitor.h"
#include "Lyrewave_Lock_Screen/SkyLight/SkyLight.h"
#include "Platform/Base/Overloaded.h"
#include "Platform/Desktop/MainLoop/MainLoop.h"

#include <QApplication>
#include <QScreen>
#include <QWindow>

#include <cstdio>
#include <memory>
#include <string_view>
#include <vector>

// Control goes through the event loop: the lock monitor's events call show and close, which fill
// and empty one list of windows. The lambdas capture locals by reference, so those locals must
// stay alive until exec returns.
int main(int argc, char** argv) {
    using namespace lyrewave;
    QApplication application(argc, argv);
    const Subscription mainExecutor = attachMainExecutorToQt();
    // Sends out each line at its newline even when stdout is a pipe, so a reader sees an event
    // while the program is still running.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    const Date start = Date::now();
    PlayerModel model([] { return Date::now(); });
    std::ignore = model.apply(
        {.track = XPCTrack{.title = "Midnight City Lights", .artist = "The Northern Aurora", .duration = 241},
         .playerState = XPCPlayerState::paused,
         .playerType = XPCPlayerType::appleMusic,
         .volume = 50,
         .playerPosition = 83,
         .timestamp = start});
    // The returned lambda keeps only the pointer, so the text must outlive it, as string literals
    // do.
    auto say = [](const char* text) { return [text] { std::printf("%s\n", text); }; };
    const PlayerActions actions{
        .playPause = say("playPause"),
        .next = say("next"),
        .previous = say("previous"),
        .toggleLove = say("toggleLove"),
        .setVolume = [](int volume) { std::printf("setVolume %d\n", volume); },
        .endVolume = say("endVolume"),
    };

    // Empty means that no card is shown. Both show and close test this, so a repeated event
    // neither builds a second set nor prints twice.
    std::vector<std::unique_ptr<GlassCardView>> cards;
    auto show = [&] {
        if (!cards.empty())
            return;
        // Centred across each screen, 188 pixels below its top.
        const PlayerView* content = nullptr;
        for (const QScreen* screen : QGuiApplication::screens()) {
            auto* view = new PlayerView(model, actions);
            auto& card = cards.emplace_back(std::make_unique<GlassCardView>(view));
            card->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                 Qt::WindowDoesNotAcceptFocus | Qt::X11BypassWindowManagerHint);
            card->setAttribute(Qt::WA_TranslucentBackground);
            card->setAttribute(Qt::WA_ShowWithoutActivating);
            const QRect area = screen->geometry();
            // Adding area.x() keeps the card on its own screen: for a screen 1920 wide that starts
            // at 1920, a card 500 wide goes to 1920 + 710 = 2630.
            card->move(area.x() + (area.width() - card->width()) / 2, area.y() + 188);
            card->show();
            // Must follow show(), which creates the native window; before that windowHandle() can
            // be null.
            SkyLight::shared().put(*card->windowHandle());
            card->showImmediately();
            content = view;
        }
        if (!content)
            return;
        // The last window belongs with content, the view made last. mapTo needs this match,
        // because it accepts only an ancestor of the control.
        const QWidget* window = cards.back().get();
        const auto centre = [&](const QWidget& control) {
            const QPoint at = control.mapTo(window, control.rect().center());
            return std::to_string(at.x()) + ' ' + std::to_string(at.y());
        };
        // Left edge, middle row and width are enough to aim at a value: with "slider 100 200 300",
        // halfway along is x 250 at y 200.
        const QRect slider(content->volumeSlider().mapTo(window, QPoint()), content->volumeSlider().size());
        std::printf("card shown: play %s, love %s, slider %d %d %d\n",
                    centre(content->playPauseButton()).c_str(), centre(content->loveButton()).c_str(),
                    slider.x(), slider.center().y(), slider.width());
    };
    auto close = [&] {
        if (!cards.empty()) {
            cards.clear();
            std::printf("card closed\n");
        }
    };

    // Declared after everything its handler captures, so it is destroyed first.
    LockMonitor monitor;
    monitor.onEvent = [&](const PresentationEvent& event) {
        std::visit(Overloaded{
                       [&](PresentationEvents::LockUIShown) { show(); },
                       [&](PresentationEvents::LockUIHidden) { close(); },
                       [&](PresentationEvents::Unlocked) { close(); },
                       [](const auto&) {},
                   },
                   event);
    };
    // Started only once onEvent is set, so that no event comes before its handler.
    monitor.start();
    std::printf("started\n");
    // For trying it out by hand, under a locker that reports nothing.
    if (argc > 1 && std::string_view(argv[1]) == "--now")
        show();
    return application.exec();
}
