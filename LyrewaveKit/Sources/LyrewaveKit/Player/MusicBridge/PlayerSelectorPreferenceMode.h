#pragma once

#include "LyrewaveKit/Player/Model/PlayerType.h"

#include <string>
#include <variant>

namespace lyrewave {

namespace PlayerSelectorPreferenceCase {

/// No preference: the running players and the last active one decide.
struct Automatic {
    static constexpr std::string_view caseName = "automatic";
    static void codingFields(auto&, auto&) {}
    bool operator==(const Automatic&) const = default;
};

/// The user's chosen player.
struct Preferred {
    static constexpr std::string_view caseName = "preferred";
    PlayerType player = PlayerType::appleMusic;
    static void codingFields(auto& field, auto& self) { field("_0", self.player); }
    bool operator==(const Preferred&) const = default;
};

} // namespace PlayerSelectorPreferenceCase

/// The user's player preference, persisted as JSON with the case name as its one key: {"automatic":{}} or
/// {"preferred":{"_0":"spotify"}}. The player selector knows it as its `PreferenceMode`.
struct PlayerSelectorPreferenceMode
    : std::variant<PlayerSelectorPreferenceCase::Automatic, PlayerSelectorPreferenceCase::Preferred> {
    using variant::variant;

    [[nodiscard]] static PlayerSelectorPreferenceMode automatic() {
        return PlayerSelectorPreferenceCase::Automatic{};
    }
    [[nodiscard]] static PlayerSelectorPreferenceMode preferred(PlayerType player) {
        return PlayerSelectorPreferenceCase::Preferred{player};
    }

    /// The player of `preferred`; nothing for `automatic`.
    [[nodiscard]] std::optional<PlayerType> preferredPlayer() const {
        if (const auto* preferred = std::get_if<PlayerSelectorPreferenceCase::Preferred>(this))
            return preferred->player;
        return std::nullopt;
    }

    /// For the log: "automatic", or "preferred(spotify)".
    [[nodiscard]] std::string description() const {
        if (const auto player = preferredPlayer())
            return "preferred(" + std::string(rawValue(*player)) + ")";
        return "automatic";
    }
};

} // namespace lyrewave
