#pragma once

#include "Platform/Desktop/AboveLock/SpaceOperations.h"
#include "Platform/Log/Logger.h"

#include <cstdint>
#include <string>

class QWindow;

namespace lyrewave {

/// Puts windows above an X11 locker: the card windows are drawn inside the locker's topmost window
/// (named for the private window-server framework that does this elsewhere).
/// The add-on's own window-server space, which keeps the card windows above the lock screen. Its
/// operations come from a library in the bundle, loaded by name at run time: where it is missing or
/// incomplete, or cannot show windows above the lock (a Wayland session, say), every window is still
/// built and shown, and only logged as not placed. Used on the main thread only.
class SkyLight {
public:
    /// The library's place in the bundle, beside the program's folder.
    static constexpr const char* libraryName = "libLyrewaveAboveLock.so";

    /// The one instance, which loads "Contents/Frameworks/" plus `libraryName` of the running bundle.
    [[nodiscard]] static SkyLight& shared();

    explicit SkyLight(std::string libraryPath);
    SkyLight(const SkyLight&) = delete;
    SkyLight& operator=(const SkyLight&) = delete;

    /// Whether all five operations are there. Tries only once; the library stays loaded.
    bool load();
    /// Whether the space exists, created, raised to level 400 and shown on the first success.
    bool ensureSpace();
    /// Moves the window into the space, or logs why it cannot. Call it once the window is shown. The space
    /// holds the native window: one that Qt makes anew (as changing a widget's window flags does) has to
    /// be put again. A window that takes no input (`Qt::WindowTransparentForInput` on the window itself)
    /// gets no clicks above the lock, nor does one whose opacity is 0; the others get each press, drag
    /// and release once, although the locker holds the pointer.
    void put(const QWindow& window);
    void put(std::int64_t windowNumber, bool isVisible, std::uint64_t occlusion);

private:
    Logger log_{"pl.brindlemoss.Lyrewave.LockScreenAddOn", "skylight"};
    std::string libraryPath_;
    abovelock::MainConnectionID mainConnectionID_ = nullptr;
    abovelock::SpaceCreate spaceCreate_ = nullptr;
    abovelock::SpaceSetAbsoluteLevel setLevel_ = nullptr;
    abovelock::ShowSpaces showSpaces_ = nullptr;
    abovelock::SpaceAddWindowsAndRemoveFromSpaces addWindows_ = nullptr;
    std::int32_t connection_ = 0;
    std::uint64_t space_ = 0;
    bool loadAttempted_ = false;
    bool loaded_ = false;
};

} // namespace lyrewave
