// Shows the player card above the lock screen while the lock interface is shown, in a window built as the
// add-on builds its card windows, and prints what happens: "card shown" with the places of its controls
// in the window, "card closed", and each action of the card with its value.

#include "AddOnKit/Card/GlassCardView.h"
#include "AddOnKit/Card/PlayerView.h"
#include "Lyrewave_Lock_Screen/LockMonitor/LockMonitor.h"
#include "Lyrewave_Lock_Screen/SkyLight/SkyLight.h"
#include "Platform/Base/Overloaded.h"
#include "Platform/Desktop/MainLoop/MainLoop.h"

#include <QApplication>
#include <QWindow>

#include <cstdio>
#include <memory>
#include <string_view>

int main(int argc, char** argv) {
    using namespace lyrewave;
    QApplication application(argc, argv);
    const Subscription mainExecutor = attachMainExecutorToQt();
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
    auto say = [](const char* text) { return [text] { std::printf("%s\n", text); }; };
    const PlayerActions actions{
        .playPause = say("playPause"),
        .next = say("next"),
        .previous = say("previous"),
        .toggleLove = say("toggleLove"),
        .setVolume = [](int volume) { std::printf("setVolume %d\n", volume); },
        .endVolume = say("endVolume"),
    };

    std::unique_ptr<GlassCardView> card;
    auto show = [&] {
        if (card)
            return;
        auto* content = new PlayerView(model, actions);
        card = std::make_unique<GlassCardView>(content);
        card->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                             Qt::WindowDoesNotAcceptFocus | Qt::X11BypassWindowManagerHint);
        card->setAttribute(Qt::WA_TranslucentBackground);
        card->setAttribute(Qt::WA_ShowWithoutActivating);
        card->move((1280 - card->width()) / 2, 188);
        card->show();
        SkyLight::shared().put(*card->windowHandle());
        card->showImmediately();
        const auto centre = [&](const QWidget& control) {
            const QPoint at = control.mapTo(card.get(), control.rect().center());
            return std::to_string(at.x()) + ' ' + std::to_string(at.y());
        };
        const QRect slider(content->volumeSlider().mapTo(card.get(), QPoint()),
                           content->volumeSlider().size());
        std::printf("card shown: play %s, love %s, slider %d %d %d\n",
                    centre(content->playPauseButton()).c_str(), centre(content->loveButton()).c_str(),
                    slider.x(), slider.center().y(), slider.width());
    };
    auto close = [&] {
        if (card) {
            card.reset();
            std::printf("card closed\n");
        }
    };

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
    monitor.start();
    std::printf("started\n");
    // For trying it out by hand, under a locker that reports nothing.
    if (argc > 1 && std::string_view(argv[1]) == "--now")
        show();
    return application.exec();
}
