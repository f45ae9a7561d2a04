#pragma once

#include "LyrewaveKit/NowPlaying/WidgetTheme/WidgetTheme.h"
#include "LyrewaveKit/Player/Model/LyrewavePlayerState.h"

#include <cstring>

/// Numbered states, artworks and themes that tell from their content which number they are and whether
/// they are whole.
namespace lyrewave::StoreSamples {

inline LyrewavePlayerState state(std::int64_t number) {
    return {.track = XPCTrack{.title = "Track " + std::to_string(number), .artist = "Band", .duration = 300},
            .playerState = XPCPlayerState::playing,
            .playerPosition = static_cast<double>(number),
            .timestamp = Date::since1970(1'800'000'000 + static_cast<double>(number))};
}

inline WidgetTheme theme(std::int64_t number) {
    WidgetTheme theme = WidgetTheme::default_();
    theme.cardCornerRadius = static_cast<double>(number);
    return theme;
}

/// Half a megabyte: its number in the first 8 bytes, then bytes that follow from it, so that a file cut
/// short or mixed from two writes shows.
inline Bytes artwork(std::int64_t number) {
    Bytes bytes(512 * 1024);
    std::memcpy(bytes.data(), &number, sizeof number);
    std::uint32_t value = static_cast<std::uint32_t>(number) * 2654435761U;
    for (std::size_t index = sizeof number; index < bytes.size(); ++index) {
        value = value * 1664525U + 1013904223U;
        bytes[index] = static_cast<std::uint8_t>(value >> 24);
    }
    return bytes;
}

/// The number an artwork was made for, when it is whole.
inline std::optional<std::int64_t> artworkNumber(const Bytes& bytes) {
    if (bytes.size() < sizeof(std::int64_t))
        return std::nullopt;
    std::int64_t number = 0;
    std::memcpy(&number, bytes.data(), sizeof number);
    if (artwork(number) != bytes)
        return std::nullopt;
    return number;
}

inline std::uint64_t sum(const Bytes& bytes) {
    std::uint64_t hash = 14695981039346656037ULL;
    for (const std::uint8_t byte : bytes)
        hash = (hash ^ byte) * 1099511628211ULL;
    return hash;
}

} // namespace lyrewave::StoreSamples
