/*
 * Sorts a package's presented author key against the pinned one into one of four outcomes, and
 * stores no pin itself.
 */
#include "LyrewaveKit/Widget/Package/WidgetPinDecision.h"

namespace lyrewave {

WidgetPinDecision WidgetPinDecision::decide(const std::optional<std::string>& presentedKey,
                                            const std::optional<std::string>& pinnedKey) {
    // An empty presented key counts as none, even when a key is pinned.
    if (!presentedKey || presentedKey->empty())
        return {ProceedUnsigned{}};
    if (!pinnedKey)
        return {PinAndProceed{*presentedKey}};
    if (*pinnedKey == *presentedKey)
        return {Proceed{}};
    return {RotationNeeded{*pinnedKey, *presentedKey}};
}

} // namespace lyrewave
