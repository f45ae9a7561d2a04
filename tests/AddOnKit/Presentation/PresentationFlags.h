#pragma once

#include "AddOnKit/Presentation/PresentationState.h"

#include <ostream>
#include <string_view>

namespace lyrewave {

/// Writes a state as the letters of its set flags, in field order: "LUDAM" is every flag, "-" none.
inline void PrintTo(const PresentationState& state, std::ostream* out) {
    const bool flags[] = {state.isLocked, state.isLockUIShown, state.delayElapsed, state.allowsPlayer,
                          state.hasMusic};
    bool any = false;
    for (int index = 0; index < 5; ++index)
        if (flags[index]) {
            *out << "LUDAM"[index];
            any = true;
        }
    if (!any)
        *out << '-';
}

namespace test {

/// The state whose set flags are the letters given, as `PrintTo` writes them.
inline PresentationState flags(std::string_view letters) {
    return {.isLocked = letters.contains('L'),
            .isLockUIShown = letters.contains('U'),
            .delayElapsed = letters.contains('D'),
            .allowsPlayer = letters.contains('A'),
            .hasMusic = letters.contains('M')};
}

} // namespace test
} // namespace lyrewave
