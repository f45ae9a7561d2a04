/*
 * Releases the hold according to how long the gate stayed closed, using the caller's times.
 */
#include "LyrewaveKit/Family/HelperProcess/HelperUserQuitHold.h"

namespace lyrewave {

void HelperUserQuitHold::userQuit() {
    isHolding_ = true;
    closedSince_.reset();
}

void HelperUserQuitHold::gate(bool open, Date at, bool immediately) {
    if (!isHolding_)
        return;
    if (open) {
        if (closedSince_ && at - *closedSince_ >= settleInterval_)
            isHolding_ = false;
        closedSince_.reset();
    } else if (immediately) {
        isHolding_ = false;
        closedSince_.reset();
    } else if (!closedSince_) {
        // Only the first closed report sets the time; otherwise repeated reports would keep
        // postponing the release.
        closedSince_ = at;
    }
}

} // namespace lyrewave
