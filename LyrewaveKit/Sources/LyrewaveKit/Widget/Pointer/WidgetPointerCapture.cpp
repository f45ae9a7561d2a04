/*
 * Keeps two bit masks of held buttons, owned_ for presses the page got and external_ for the rest.
 * The press and release methods go through synchronize, passing the platform's mask with the
 * event's own button forced in or out, so a mask that lags behind the event cannot undo it.
 */
#include "WidgetPointerCapture.h"

namespace lyrewave {

namespace {

bool isTracked(int button) {
    return button >= 0 && button < 32;
}

// An untracked button gives 0, which keeps the shift within 32 bits and makes a test of it false
// and a mask edit change nothing.
std::uint32_t bit(int button) {
    return isTracked(button) ? std::uint32_t{1} << button : 0;
}

std::set<int> buttonsOf(std::uint32_t mask) {
    std::set<int> buttons;
    for (int button = 0; button < 32; ++button)
        if ((mask & bit(button)) != 0)
            buttons.insert(button);
    return buttons;
}

} // namespace

std::set<int> WidgetPointerCapture::ownedButtons() const {
    return buttonsOf(owned_);
}

std::set<int> WidgetPointerCapture::externalButtons() const {
    return buttonsOf(external_);
}

bool WidgetPointerCapture::owns(int button) const {
    return (owned_ & bit(button)) != 0;
}

bool WidgetPointerCapture::holdsExternally(int button) const {
    return (external_ & bit(button)) != 0;
}

void WidgetPointerCapture::synchronize(std::uint64_t pressedButtons) {
    // The cast drops bits 32 and up, which no tracked button uses. With owned_ at 0b001 and 0b110
    // down, owned_ becomes 0 and external_ 0b110.
    const auto down = static_cast<std::uint32_t>(pressedButtons);
    owned_ &= down;
    external_ = down & ~owned_;
}

void WidgetPointerCapture::pressBegan(int button, bool ownedByPage, std::uint64_t pressedButtons) {
    if (!isTracked(button))
        return;
    // A press that the page got is owned before the mask is read, or the mask would file it as external.
    if (ownedByPage)
        owned_ |= bit(button);
    synchronize(pressedButtons | bit(button));
    if (!ownedByPage)
        external_ |= bit(button);
}

void WidgetPointerCapture::pressEnded(int button, bool ownedByPage, std::uint64_t pressedButtons) {
    if (ownedByPage)
        owned_ &= ~bit(button);
    else
        external_ &= ~bit(button);
    // If the mask still showed the released button, synchronize would file it as external, so its
    // bit is cleared first.
    synchronize(pressedButtons & ~std::uint64_t{bit(button)});
}

void WidgetPointerCapture::externalPressBegan(int button, std::uint64_t pressedButtons) {
    // A button that the page already owns stays owned here.
    synchronize(pressedButtons | bit(button));
}

void WidgetPointerCapture::pressEndedEverywhere(int button, std::uint64_t pressedButtons) {
    owned_ &= ~bit(button);
    external_ &= ~bit(button);
    synchronize(pressedButtons & ~std::uint64_t{bit(button)});
}

void WidgetPointerCapture::endLiveResize(std::uint64_t pressedButtons) {
    isLiveResizing_ = false;
    synchronize(pressedButtons);
}

void WidgetPointerCapture::reset() {
    owned_ = 0;
    external_ = 0;
    isLiveResizing_ = false;
}

} // namespace lyrewave
