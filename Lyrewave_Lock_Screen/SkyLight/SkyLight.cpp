#include "Lyrewave_Lock_Screen/SkyLight/SkyLight.h"

#include <QCoreApplication>
#include <QWindow>
#include <fmt/format.h>

#include <dlfcn.h>

namespace lyrewave {
namespace {

constexpr std::int32_t spaceLevel = 400;
constexpr std::int32_t removeFromOtherSpaces = 7;
// The raw occlusion state of a window of which some part is visible.
constexpr std::uint64_t occlusionVisible = 2;

} // namespace

SkyLight& SkyLight::shared() {
    static SkyLight instance(QCoreApplication::applicationDirPath().toStdString() + "/../Frameworks/" +
                             libraryName);
    return instance;
}

SkyLight::SkyLight(std::string libraryPath) : libraryPath_(std::move(libraryPath)) {}

bool SkyLight::load() {
    if (loadAttempted_)
        return loaded_;
    loadAttempted_ = true;

    void* library = ::dlopen(libraryPath_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* error = ::dlerror();
        log_.error("dlopen SkyLight failed: %{public}s", error ? error : "unknown");
        return false;
    }
    auto find = [&]<class Function>(Function& field, const char* symbol) {
        field = reinterpret_cast<Function>(::dlsym(library, symbol));
        if (!field)
            log_.error("dlsym %{public}s: missing", symbol);
    };
    using namespace abovelock;
    find(mainConnectionID_, SpaceSymbols::mainConnectionID);
    find(spaceCreate_, SpaceSymbols::spaceCreate);
    find(setLevel_, SpaceSymbols::setAbsoluteLevel);
    find(showSpaces_, SpaceSymbols::showSpaces);
    find(addWindows_, SpaceSymbols::addWindows);
    loaded_ = mainConnectionID_ && spaceCreate_ && setLevel_ && showSpaces_ && addWindows_;
    log_.info("SkyLight symbols %{public}s", loaded_ ? "loaded" : "incomplete");
    return loaded_;
}

bool SkyLight::ensureSpace() {
    if (!load() || !mainConnectionID_ || !spaceCreate_ || !setLevel_ || !showSpaces_)
        return false;
    if (space_ != 0)
        return true;

    connection_ = mainConnectionID_();
    log_.info("SLSMainConnectionID -> %d", connection_);
    const std::uint64_t created = spaceCreate_(connection_, 1, nullptr);
    space_ = created & 0xFFFFFFFF;
    log_.info("SLSSpaceCreate(cid, 1, NULL) -> raw 0x%{public}s, using space %llu",
              fmt::format("{:x}", created), space_);
    const std::int32_t levelStatus = setLevel_(connection_, space_, spaceLevel);
    log_.info("SLSSpaceSetAbsoluteLevel(space %llu, %d) -> %d", space_, spaceLevel, levelStatus);
    const auto spaceNumber = std::int64_t(space_);
    const abovelock::NumberArray spaces{&spaceNumber, 1};
    const std::int32_t showStatus = showSpaces_(connection_, &spaces);
    log_.info("SLSShowSpaces([%llu]) -> %d", space_, showStatus);
    return space_ != 0;
}

void SkyLight::put(const QWindow& window) {
    put(std::int64_t(window.winId()), window.isVisible(), window.isExposed() ? occlusionVisible : 0);
}

void SkyLight::put(std::int64_t windowNumber, bool isVisible, std::uint64_t occlusion) {
    if (!ensureSpace() || !addWindows_) {
        log_.error("put window %ld: SkyLight unavailable", windowNumber);
        return;
    }
    const abovelock::NumberArray windows{&windowNumber, 1};
    const std::int32_t status = addWindows_(connection_, space_, &windows, removeFromOtherSpaces);
    log_.info(
        "SLSSpaceAddWindowsAndRemoveFromSpaces(space %llu, [%ld], 7) -> %d; visible %{bool}d, occlusion %lu",
        space_, windowNumber, status, isVisible, occlusion);
}

} // namespace lyrewave
