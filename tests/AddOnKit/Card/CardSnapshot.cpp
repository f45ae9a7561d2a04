// Renders the card in its typical states over a bright and a dark picture, at the screen scale that
// QT_SCALE_FACTOR gives, and writes the pictures as PNG files into the folder it is given:
// <scene>-<picture>.png, and <scene>-alone.png with nothing behind the card.

#include "AddOnKit/Card/GlassCardView.h"
#include "AddOnKit/Card/PlayerView.h"
#include "Platform/Desktop/MainLoop/MainLoop.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QEventLoop>
#include <QMouseEvent>
#include <QPainter>
#include <QRadialGradient>
#include <QTimer>

#include <cstdio>

namespace {

using namespace lyrewave;

// Seconds since 1970, fixed so that each run draws the same progress. The states carry this
// timestamp, while the model's clock and the frozen date stand ten seconds later: a playing track
// at position 83 is drawn at 93, which reads 1:33.
constexpr double snapshotTime = 1'800'000'000;

// The buffer writes into `data`, so `data` is declared first and outlives it; the bytes are then
// copied out into the result.
[[nodiscard]] Bytes encoded(const QImage& image) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return {data.begin(), data.end()};
}

/// A cover of invented art: a warm sunset of circles.
[[nodiscard]] Bytes artwork() {
    // The pixels of a new QImage are uninitialised. The opaque sky has to cover the whole
    // rectangle before anything else is drawn.
    QImage image(600, 600, QImage::Format_ARGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 600);
    sky.setColorAt(0, QColor(255, 94, 77));
    sky.setColorAt(0.55, QColor(255, 170, 90));
    sky.setColorAt(1, QColor(72, 32, 110));
    painter.fillRect(image.rect(), sky);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 236, 170));
    painter.drawEllipse(QPointF(300, 330), 130, 130);
    painter.setBrush(QColor(40, 16, 70));
    painter.drawRect(0, 400, 600, 200);
    // The hills have their centres at x = -50, 150, 350 and 550 and reach 220 to each side, so
    // neighbours overlap. Later ones are drawn over earlier ones and are lighter, up to (120, 42,
    // 126) for the last.
    for (int hill = 0; hill < 4; ++hill) {
        painter.setBrush(QColor(60 + hill * 20, 24 + hill * 6, 96 + hill * 10));
        painter.drawEllipse(QPointF(hill * 200 - 50, 470 + hill * 8), 220, 90);
    }
    return encoded(image);
}

/// A bright picture: a pale sky with a white sun and light clouds.
[[nodiscard]] QImage brightPicture(QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, size.width(), size.height());
    sky.setColorAt(0, QColor(250, 252, 255));
    sky.setColorAt(0.5, QColor(214, 234, 250));
    sky.setColorAt(1, QColor(255, 246, 214));
    painter.fillRect(image.rect(), sky);
    // The radius follows the width alone, so the sun stays round in any picture shape. Past the
    // radius the last colour goes on, and as its alpha is 0 the sky is left as it was.
    QRadialGradient sun(size.width() * 0.3, size.height() * 0.35, size.width() * 0.35);
    sun.setColorAt(0, Qt::white);
    sun.setColorAt(1, QColor(255, 255, 255, 0));
    painter.fillRect(image.rect(), sun);
    return image;
}

/// A dark picture: a night with a deep blue glow.
[[nodiscard]] QImage darkPicture(QSize size) {
    // The size is in device pixels and the ratio stays 1, as `over` lays the card on it pixel by
    // pixel. The opaque night gradient again has to come first, to give each pixel a value.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    QLinearGradient night(0, 0, 0, size.height());
    night.setColorAt(0, QColor(6, 8, 20));
    night.setColorAt(1, QColor(2, 2, 4));
    painter.fillRect(image.rect(), night);
    QRadialGradient glow(size.width() * 0.7, size.height() * 0.8, size.width() * 0.5);
    glow.setColorAt(0, QColor(30, 60, 140, 160));
    glow.setColorAt(1, QColor(0, 0, 0, 0));
    painter.fillRect(image.rect(), glow);
    return image;
}

struct Scene {
    // First part of the file names, so it has to differ from scene to scene, or a later scene
    // would overwrite the pictures of an earlier one.
    const char* name;
    LyrewavePlayerState state;
    // Passed to the view as its frozen marquee time, in seconds, so that a scrolling text is
    // caught at a chosen place.
    std::optional<double> marqueeTime;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    /// Done to the card before the picture is taken.
    std::function<void(PlayerView&)> prepare;
    /// Taken this many seconds into the card's entrance instead of with the card in place.
    std::optional<double> entering;
};

/// Presses the left button at `at` and holds it until the press has shown.
void press(QWidget& widget, QPointF at) {
    // The event goes straight to the widget and no release follows, so the widget is still pressed
    // when the picture is taken. The event loop then runs for half a second, which gives the press
    // animation time to play.
    QMouseEvent event(QEvent::MouseButtonPress, at, widget.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
    QEventLoop loop;
    QTimer::singleShot(500, &loop, &QEventLoop::quit);
    loop.exec();
}

// Builds the states by copying `playing` and changing what differs, so a field added to `playing`
// reaches the other scenes too. The timestamp is common to them all.
[[nodiscard]] std::vector<Scene> scenes() {
    const Date now = Date::since1970(snapshotTime);
    const Bytes cover = artwork();
    const auto track = [&](std::string title, std::string artist, std::optional<double> duration) {
        return XPCTrack{.title = std::move(title),
                        .artist = std::move(artist),
                        .album = "Invented",
                        .duration = duration,
                        .artworkData = cover};
    };
    LyrewavePlayerState playing{.track = track("Midnight City Lights", "The Northern Aurora", 241),
                                .playerState = XPCPlayerState::playing,
                                .playerType = XPCPlayerType::appleMusic,
                                .volume = 62,
                                .isLoved = true,
                                .playerPosition = 83,
                                .timestamp = now};
    LyrewavePlayerState scrolling = playing;
    scrolling.track = track("A Very Long Song Title That Keeps Going Well Beyond The Card's Edge",
                            "Somebody & The Orchestra of Everything", 4000);
    scrolling.playerState = XPCPlayerState::paused;
    scrolling.playerType = XPCPlayerType::spotify;
    scrolling.playerPosition = 3725;
    LyrewavePlayerState live = playing;
    // The track is built afresh instead of with `track`, so it has neither a duration nor a cover.
    live.track = XPCTrack{.title = "Morning Radio", .artist = "City FM", .isLiveStream = true};
    live.isLoved = false;
    live.volume = 20;
    LyrewavePlayerState world = playing;
    // Mixes scripts in one card: a Japanese title with an emoji, and an artist in Hebrew and
    // Arabic letters. The card itself stays left to right, unlike in the "rtl" scene.
    world.track = track("夜に駆ける 🌙", "\u05E9\u05DC\u05D5\u05DD \u0639\u0627\u0644\u0645", 185);
    world.isLoved = false;
    LyrewavePlayerState hebrew = playing;
    hebrew.track =
        track("\u05E9\u05D9\u05E8 \u05D0\u05E8\u05D5\u05DA \u05DE\u05D0\u05D5\u05D3 \u05E9\u05DC\u05D0 "
              "\u05E0\u05D2\u05DE\u05E8 \u05D1\u05DB\u05DC\u05DC \u05D0\u05E3 \u05E4\u05E2\u05DD",
              "\u05DC\u05D4\u05E7\u05D4", 200);
    return {{"playing", playing, std::nullopt},
            {"scrolling", scrolling, 3.5},
            {"live", live, std::nullopt},
            {"world", world, std::nullopt},
            {"rtl", hebrew, 4.0, Qt::RightToLeft},
            {"pressed", scrolling, 0.0, Qt::LeftToRight,
             [](PlayerView& view) {
                 // The middle of the 64 by 54 point button. The button stays held while the slider
                 // is pressed next, so the picture shows both at once.
                 press(view.playPauseButton(), {32, 27});
                 // A drag in progress: the slider is thick and bright.
                 press(view.volumeSlider(), {view.volumeSlider().width() * 0.7, 12});
             }},
            {"entering", playing, std::nullopt, Qt::LeftToRight, {}, 0.12}};
}

// Draws the widget at its screen's full resolution: 504 by 326 points at ratio 2 become 1008 by
// 652 pixels. Setting the ratio on the image lets the widget go on painting in points.
[[nodiscard]] QImage render(QWidget& widget) {
    const double ratio = widget.devicePixelRatioF();
    QImage image(widget.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    // DrawChildren without DrawWindowBackground leaves out the window's own background, so
    // whatever the card does not cover keeps the transparent fill.
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Both images are set to ratio 1 so that one pixel lands on one pixel. A card still marked with
// ratio 2 would be drawn at half its size. The copy leaves the caller's picture untouched for its
// second use.
[[nodiscard]] QImage over(const QImage& picture, const QImage& card) {
    QImage result = picture.copy();
    result.setDevicePixelRatio(1);
    QPainter painter(&result);
    QImage top = card;
    top.setDevicePixelRatio(1);
    painter.drawImage(0, 0, top);
    return result;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: card-snapshot <folder>\n", stderr);
        return 2;
    }
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Qt picks its platform plugin when the application is constructed, so the environment has to
    // be set before this line. The offscreen platform needs no display.
    QApplication application(argc, argv);
    const Subscription mainExecutor = attachMainExecutorToQt();
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    folder.mkpath(QStringLiteral("."));
    // A connection by a name that was never opened is not connected, so the desktop's motion
    // setting has no say in the pictures.
    const QDBusConnection noBus(QStringLiteral("none"));
    const ReducedMotion motion{Bus(noBus)};

    for (const Scene& scene : scenes()) {
        // Each scene gets a model of its own, so nothing carries over. It is declared before the
        // card and therefore outlives it.
        PlayerModel model([] { return Date::since1970(snapshotTime + 10); });
        (void)model.apply(scene.state);
        auto* content = new PlayerView(model, {}, motion);
        content->setFrozenDate(Date::since1970(snapshotTime + 10));
        content->setMarqueeFrozenTime(scene.marqueeTime);
        GlassCardView card(content, motion);
        card.setLayoutDirection(scene.direction);
        card.show();
        if (scene.entering) {
            card.entrance();
            QEventLoop loop;
            // The entrance runs in real time: 0.12 becomes a wait of 120 ms, after which the card
            // is caught part of the way in.
            QTimer::singleShot(static_cast<int>(*scene.entering * 1000), &loop, &QEventLoop::quit);
            loop.exec();
        } else {
            card.showImmediately();
        }
        // Pending show and layout events come first, then the view takes over the model's state.
        // `prepare` has to follow, as it reads the slider's width to place its press.
        QApplication::processEvents();
        content->sync();
        if (scene.prepare)
            scene.prepare(*content);

        const double ratio = card.devicePixelRatioF();
        const QSize pixels = card.size() * ratio;
        const QString base = folder.filePath(QString::fromUtf8(scene.name));
        // Taken before the first backdrop is set, so the glass has nothing behind it. With the two
        // files for each picture below, a scene writes five files.
        const QImage alone = render(card);
        alone.save(base + QStringLiteral("-alone.png"));
        for (const auto& [name, picture] :
             {std::pair{"bright", brightPicture(pixels)}, std::pair{"dark", darkPicture(pixels)}}) {
            // As without a compositor, where the glass is given the picture behind it to frost.
            card.setBackdrop(picture);
            // The card's margin is transparent even with a backdrop, so the picture has to be laid
            // under it here as well.
            over(picture, render(card)).save(base + u'-' + QString::fromUtf8(name) + QStringLiteral(".png"));
            // As with a compositor, which lays the tinted glass over the picture unblurred.
            card.setBackdrop({});
            over(picture, render(card))
                .save(base + u'-' + QString::fromUtf8(name) + QStringLiteral("-composited.png"));
        }
    }
    std::puts("done");
    return 0;
}
