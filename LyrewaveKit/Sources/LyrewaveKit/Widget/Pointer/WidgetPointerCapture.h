#pragma once

#include <cstdint>
#include <set>

namespace lyrewave {

/// Which pointer buttons are held, and whether the page got their press. Buttons are numbered as the
/// platform's mouse events number them (0 primary, 1 secondary, …); only 0 to 31 are tracked, and a
/// pressed-buttons mask has bit n set while button n is down.
class WidgetPointerCapture {
public:
    /// Buttons pressed on the page and still held, or a live resize: the page keeps the pointer.
    [[nodiscard]] bool ownsPointer() const { return owned_ != 0 || isLiveResizing_; }
    /// Buttons held that were pressed elsewhere.
    [[nodiscard]] bool hasExternalButtons() const { return external_ != 0; }
    [[nodiscard]] bool owns(int button) const;
    [[nodiscard]] bool holdsExternally(int button) const;
    [[nodiscard]] bool isLiveResizing() const { return isLiveResizing_; }
    [[nodiscard]] std::set<int> ownedButtons() const;
    [[nodiscard]] std::set<int> externalButtons() const;

    /// Owned buttons that are no longer down are dropped; every other button down is external.
    void synchronize(std::uint64_t pressedButtons);
    void pressBegan(int button, bool ownedByPage, std::uint64_t pressedButtons);
    void pressEnded(int button, bool ownedByPage, std::uint64_t pressedButtons);
    void externalPressBegan(int button, std::uint64_t pressedButtons);
    void pressEndedEverywhere(int button, std::uint64_t pressedButtons);
    void beginLiveResize() { isLiveResizing_ = true; }
    void endLiveResize(std::uint64_t pressedButtons);
    void reset();

    bool operator==(const WidgetPointerCapture&) const = default;

private:
    std::uint32_t owned_ = 0;
    std::uint32_t external_ = 0;
    bool isLiveResizing_ = false;
};

} // namespace lyrewave
