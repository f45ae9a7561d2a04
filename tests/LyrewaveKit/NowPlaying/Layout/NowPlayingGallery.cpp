// Draws the now-playing card in its three sizes and typical states, as the desktop's widget host would
// show it, and writes one PNG file per card into the folder it is given: <size>-<scene>.png. The screen
// scale is QT_SCALE_FACTOR's, the texts and the layout direction follow the user's locale. It then
// prints one line, "digits <elapsed of 5 s>|<remaining of 125 s>", in the user's digits.

#include "LyrewaveKit/NowPlaying/Layout/ClockDigits.h"
#include "LyrewaveKit/NowPlaying/Layout/NowPlayingArtworkBackground.h"
#include "LyrewaveKit/NowPlaying/Layout/NowPlayingControlGlyph.h"
#include "LyrewaveKit/NowPlaying/Layout/NowPlayingLayout.h"
#include "Platform/UI/ContinuousCorners.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QPainter>

#include <cstdio>

namespace {

using namespace lyrewave;

// Seconds since 1970, the time stamp of every state. With the shown time fixed as well, progress
// does not depend on when the program runs: a track sent at 75 s and playing is drawn at 85 s.
constexpr double stateTime = 1'800'000'000;
/// The moment of every picture: ten seconds after the state was sent.
constexpr double shownTime = stateTime + 10;
constexpr double cornerRadius = 22;
// Points left free on each side of the content: a card 170 wide leaves 138 to the layout.
constexpr int inset = 16;

// Gives the picture as PNG data in memory, because the render model takes its artwork as encoded
// bytes.
[[nodiscard]] Bytes encoded(const QImage& image) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return {data.begin(), data.end()};
}

/// A cover of invented art: a teal sea under a rose sky.
[[nodiscard]] Bytes artwork() {
    QImage image(640, 640, QImage::Format_ARGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 640);
    sky.setColorAt(0, QColor(255, 140, 170));
    sky.setColorAt(0.5, QColor(255, 205, 160));
    sky.setColorAt(1, QColor(30, 120, 140));
    // The gradient covers every pixel, which a new QImage leaves uninitialised, so no fill is
    // needed before it.
    painter.fillRect(image.rect(), sky);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 246, 210));
    painter.drawEllipse(QPointF(420, 250), 90, 90);
    // Each wave lies 170 to the right of the last and 50 lower. With a half-width of 260
    // neighbours overlap, and the later one is painted over the earlier.
    for (int wave = 0; wave < 5; ++wave) {
        painter.setBrush(QColor(20 + wave * 8, 110 - wave * 12, 130 - wave * 10));
        painter.drawEllipse(QPointF(wave * 170 - 60, 420 + wave * 50), 260, 80);
    }
    return encoded(image);
}

// The words of one language. The labels go to the layout itself, the other strings into the tracks
// of the scenes.
struct Texts {
    NowPlayingLabels labels;
    std::string title;
    std::string artist;
    std::string album;
    std::string station;
    std::string advertisement;
};

// Every language but Arabic gets the English words, while digits and direction still follow the
// locale.
[[nodiscard]] Texts texts(bool arabic) {
    if (arabic)
        return {{"لا شيء قيد التشغيل", "إعلان", "بث مباشر"},
                "ضوء القمر على البحر",
                "فرقة الموج",
                "ليالي الصيف",
                "إذاعة المدينة",
                "إعلان"};
    return {{"Not Playing", "Advertisement", "LIVE"},
            "Moonlight over the Harbour",
            "The Tidewater Ensemble",
            "Summer Nights",
            "City Radio",
            "Advertisement"};
}

// The input of one picture. The name becomes part of the file name, so two scenes with the same
// name would overwrite each other.
struct Scene {
    const char* name;
    LyrewavePlayerState state;
    bool withArtwork;
    WidgetDisplayConfig config;
};

// The state from which the scenes with a track start: 75 s into 200 s, playing or paused as asked.
// Callers change their own copy.
[[nodiscard]] LyrewavePlayerState playing(const Texts& words, XPCPlayerState playerState) {
    return {.track = XPCTrack{.title = words.title,
                              .artist = words.artist,
                              .album = words.album,
                              .duration = 200,
                              .isLoved = false},
            .playerState = playerState,
            .playerType = XPCPlayerType::appleMusic,
            .capabilities = XPCPlayerCapabilities::appleMusic,
            .playerPosition = 75,
            .timestamp = Date::since1970(stateTime)};
}

[[nodiscard]] std::vector<Scene> scenes(const Texts& words) {
    LyrewavePlayerState idle = LyrewavePlayerState::empty();
    idle.timestamp = Date::since1970(stateTime);

    LyrewavePlayerState live = playing(words, XPCPlayerState::playing);
    live.track->title = words.station;
    // A stream has no length, so the 200 s must go as well as the flag being set.
    live.track->duration.reset();
    live.track->isLiveStream = true;

    LyrewavePlayerState advertisement = playing(words, XPCPlayerState::playing);
    advertisement.track->title = words.advertisement;
    advertisement.track->artist = "Spotify";
    advertisement.track->isAdvertisement = true;
    advertisement.track->duration = 30;
    // Ten seconds pass until the shown time, so the bar stands at 14 s of 30, short of the end.
    advertisement.playerPosition = 4;
    advertisement.playerType = XPCPlayerType::spotify;
    advertisement.capabilities = XPCPlayerCapabilities::spotify;

    LyrewavePlayerState full = playing(words, XPCPlayerState::paused);
    // The player's own flag wins over the track's, which is false here.
    full.isLoved = true;
    full.shuffleEnabled = true;
    full.repeatMode = XPCRepeatMode::one;
    WidgetDisplayConfig everything = WidgetDisplayConfig::default_;
    everything.showAlbum = true;
    everything.timeDisplay = WidgetTimeDisplay::both;

    return {{"idle", idle, false, WidgetDisplayConfig::default_},
            {"playing", playing(words, XPCPlayerState::playing), true, WidgetDisplayConfig::default_},
            {"paused", playing(words, XPCPlayerState::paused), true, WidgetDisplayConfig::default_},
            {"live", live, true, WidgetDisplayConfig::default_},
            {"advertisement", advertisement, false, WidgetDisplayConfig::default_},
            {"full-controls", full, true, everything}};
}

/// The card as a widget host shows it: the background clipped to its rounded shape, the content inset.
class Card : public QWidget {
public:
    Card(const WidgetRenderModel& model, const WidgetDisplayConfig& config, NowPlayingSize size,
         const NowPlayingLabels& labels, QSize points)
        : artwork_(model.artworkImage()),
          content_(
              model, config, size, labels,
              [](const PlayerControl& control, double pointSize) {
                  return new NowPlayingControlGlyph(control, pointSize);
              },
              this) {
        setFixedSize(points);
        // Keeps what lies outside the rounded shape transparent in the saved picture.
        setAttribute(Qt::WA_TranslucentBackground);
        // Needs the size set above, since rect() is read just this once; the size is fixed, so no
        // later resize has to repeat it.
        content_.setGeometry(rect().adjusted(inset, inset, -inset, -inset));
        content_.setFrozenDate(Date::since1970(shownTime));
    }

protected:
    // The background is rendered at the first paint and kept. That relies on the fixed size: a
    // card that could be resized would have to drop the kept image.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Set before the drawing, or the background would fill the square corners too.
        painter.setClipPath(continuousRoundedRect(rect(), cornerRadius));
        if (background_.isNull())
            background_ = NowPlayingArtworkBackground::render(artwork_, size(), devicePixelRatioF());
        painter.drawImage(QPointF(0, 0), background_);
    }

private:
    std::optional<QImage> artwork_;
    QImage background_;
    // A child of the card as well as a member. Members are destroyed before the QWidget base, so
    // the layout leaves its parent's list of children before the parent would delete them.
    NowPlayingLayout content_;
};

} // namespace

// Returns 2 for wrong usage, 1 when a picture cannot be written and 0 when all is done. The line
// of digits is printed only after the last picture is saved.
int main(int argc, char** argv) {
    // Counted before QApplication takes its own options out, so passing one of those ends here
    // too.
    if (argc != 2) {
        std::fputs("usage: now-playing-gallery <folder>\n", stderr);
        return 2;
    }
    const QApplication application(argc, argv);
    const QLocale locale;
    // Comes before any card is made, so that all of them are laid out in this direction.
    QApplication::setLayoutDirection(locale.textDirection());
    const bool arabic = locale.language() == QLocale::Arabic;
    const Texts words = texts(arabic);
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(folder.path());

    const Bytes cover = artwork();
    // In points: at a scale factor of 2, the 364 by 382 card becomes 728 by 764 pixels.
    const std::pair<const char*, std::pair<NowPlayingSize, QSize>> sizes[] = {
        {"small", {NowPlayingSize::small, QSize(170, 170)}},
        {"medium", {NowPlayingSize::medium, QSize(364, 170)}},
        {"large", {NowPlayingSize::large, QSize(364, 382)}}};
    for (const auto& [sizeName, size] : sizes) {
        for (const Scene& scene : scenes(words)) {
            const WidgetRenderModel model(scene.state,
                                          scene.withArtwork ? std::optional(cover) : std::nullopt,
                                          WidgetTheme::default_());
            Card card(model, scene.config, size.first, words.labels, size.second);
            card.show();
            // Lets the events that showing the card has queued run before the picture is taken.
            QApplication::processEvents();
            const QString file = folder.filePath(QStringLiteral("%1-%2.png").arg(sizeName, scene.name));
            // The first failure ends the run; pictures already written stay in the folder.
            if (!card.grab().save(file)) {
                std::fprintf(stderr, "could not write %s\n", file.toLocal8Bit().constData());
                return 1;
            }
        }
    }
    std::printf("digits %s|%s\n", ClockDigits::elapsed(5).c_str(), ClockDigits::remaining(125).c_str());
    return 0;
}
