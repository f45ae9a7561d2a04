// Shows a test card above the lock screen while the screen is locked, as the add-on does, and prints what
// happens to it: "card shown", "card closed", "press x y", "release x y".

#include "Lyrewave_Lock_Screen/SkyLight/SkyLight.h"
#include "TestCard.h"

#include <QApplication>
#include <QWindow>

#include <cstdio>
#include <memory>

int main(int argc, char** argv) {
    using namespace lyrewave;
    QApplication application(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    std::unique_ptr<test::TestCard> card;
    auto show = [&] {
        card = std::make_unique<test::TestCard>(
            [](const char* what, QPoint at) { std::printf("%s %d %d\n", what, at.x(), at.y()); });
        card->move((1280 - test::TestCard::windowSize.width()) / 2, 188);
        card->show();
        SkyLight::shared().put(*card->windowHandle());
        std::printf("card shown\n");
    };
    show();
    return application.exec();
}
