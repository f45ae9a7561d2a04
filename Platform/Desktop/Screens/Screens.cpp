#include "Platform/Desktop/Screens/Screens.h"

#include "Platform/Dependencies/Unimplemented.h"

#include <QGuiApplication>
#include <QScreen>
#include <QUuid>

#include <memory>

namespace lyrewave {
namespace {

/// Names the UUIDs of this platform's displays, so that they differ from any made elsewhere from the
/// same text.
const QUuid displayNamespace("{8F1E5C1A-3B7D-4C62-9A1E-6D0B2F4E7A13}");

std::string displayUUID(const ScreenDescription& description) {
    const std::string name =
        description.serialNumber.empty()
            ? "connector:" + description.connector
            : "display:" + description.maker + '\n' + description.model + '\n' + description.serialNumber;
    const QUuid uuid = QUuid::createUuidV5(displayNamespace, QByteArray::fromStdString(name));
    return uuid.toString(QUuid::WithoutBraces).toUpper().toStdString();
}

/// FNV-1a of the connector's name: the same connector keeps its number.
std::uint32_t displayNumber(const std::string& connector) {
    std::uint32_t hash = 2'166'136'261u;
    for (const unsigned char character : connector) {
        hash ^= character;
        hash *= 16'777'619u;
    }
    return hash == 0 ? 1 : hash;
}

Rect turnedUp(const Rect& downwards, double primaryBottom, double primaryLeft) {
    return {downwards.x - primaryLeft, primaryBottom - downwards.maxY(), downwards.width, downwards.height};
}

Rect rectOf(const QRect& rect) {
    return {double(rect.x()), double(rect.y()), double(rect.width()), double(rect.height())};
}

std::vector<Screen> qtScreens() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return {};
    std::vector<ScreenDescription> descriptions;
    const QScreen* primary = QGuiApplication::primaryScreen();
    for (const QScreen* screen : QGuiApplication::screens())
        descriptions.push_back({.connector = screen->name().toStdString(),
                                .maker = screen->manufacturer().toStdString(),
                                .model = screen->model().toStdString(),
                                .serialNumber = screen->serialNumber().toStdString(),
                                .geometry = rectOf(screen->geometry()),
                                .availableGeometry = rectOf(screen->availableGeometry()),
                                .isPrimary = screen == primary,
                                .devicePixelRatio = screen->devicePixelRatio()});
    return arrangedScreens(descriptions);
}

/// Follows every screen's geometry as screens come and go; it lives as long as the subscription.
class ScreenWatch : public QObject {
public:
    explicit ScreenWatch(std::function<void()> changed) : changed_(std::move(changed)) {
        auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
        if (!application)
            return;
        connect(application, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
            follow(screen);
            changed_();
        });
        connect(application, &QGuiApplication::screenRemoved, this, [this] { changed_(); });
        connect(application, &QGuiApplication::primaryScreenChanged, this, [this] { changed_(); });
        for (QScreen* screen : QGuiApplication::screens())
            follow(screen);
    }

private:
    void follow(QScreen* screen) {
        connect(screen, &QScreen::geometryChanged, this, [this] { changed_(); });
        connect(screen, &QScreen::availableGeometryChanged, this, [this] { changed_(); });
    }

    std::function<void()> changed_;
};

Subscription watchQtScreens(std::function<void()> changed) {
    auto watch = std::make_unique<ScreenWatch>(std::move(changed));
    return Subscription([watch = std::move(watch)]() mutable { watch.reset(); });
}

} // namespace

std::vector<Screen> arrangedScreens(const std::vector<ScreenDescription>& descriptions) {
    std::vector<const ScreenDescription*> ordered;
    for (const bool primaryPass : {true, false})
        for (const ScreenDescription& description : descriptions)
            if (description.isPrimary == primaryPass)
                ordered.push_back(&description);
    if (ordered.empty())
        return {};

    const Rect& primary = ordered.front()->geometry;
    std::vector<Screen> screens;
    screens.reserve(ordered.size());
    for (const ScreenDescription* description : ordered)
        screens.push_back(
            {.number = displayNumber(description->connector),
             .uuid = displayUUID(*description),
             .name = description->connector,
             .frame = turnedUp(description->geometry, primary.maxY(), primary.x),
             .visibleFrame = turnedUp(description->availableGeometry, primary.maxY(), primary.x),
             .backingScaleFactor = description->devicePixelRatio});
    return screens;
}

ScreenList ScreenListKey::liveValue() {
    return {.current = qtScreens, .observeChanges = watchQtScreens};
}

ScreenList ScreenListKey::placeholderValue() {
    return {.current = unimplemented<std::vector<Screen>()>("ScreenList.current"),
            .observeChanges =
                unimplemented<Subscription(std::function<void()>)>("ScreenList.observeChanges")};
}

} // namespace lyrewave
