/*
 * Holds the one shared default theme, built on first use.
 */
#include "LyrewaveKit/NowPlaying/WidgetTheme/WidgetTheme.h"

namespace lyrewave {

const WidgetTheme& WidgetTheme::default_() {
    static const WidgetTheme theme;
    return theme;
}

} // namespace lyrewave
