#include "LyrewaveKit/Player/Model/LyrewavePlayerState.h"

namespace lyrewave {

LyrewavePlayerState LyrewavePlayerState::empty() {
    // A local static is built once, however many threads ask first.
    static const LyrewavePlayerState value{.timestamp = Date::now()};
    return value;
}

} // namespace lyrewave
