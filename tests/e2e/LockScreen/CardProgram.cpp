// Shows a test card above the lock screen while the lock interface is shown, as the add-on does with its
// card, and prints what happens to it: "card shown", "card closed", "press x y", "move x y", "release x y".

#include "Lyrewave_Lock_Screen/LockMonitor/LockMonitor.h"
#include "Lyrewave_Lock_Screen/SkyLight/SkyLight.h"
#include "Platform/Base/Overloaded.h"
#include "Platform/Desktop/MainLoop/MainLoop.h"
#include "TestCard.h"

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

    std::unique_ptr<test::TestCard> card;
    auto show = [&] {
        if (card)
            return;
        card = std::make_unique<test::TestCard>(
            [](const char* what, QPoint at) { std::printf("%s %d %d\n", what, at.x(), at.y()); });
        card->move((1280 - test::TestCard::windowSize.width()) / 2, 188);
        card->show();
        SkyLight::shared().put(*card->windowHandle());
        std::printf("card shown\n");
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
