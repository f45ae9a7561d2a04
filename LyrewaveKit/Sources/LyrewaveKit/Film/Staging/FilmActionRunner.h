#pragma once

#include "LyrewaveKit/Film/Direction/FilmScriptValues.h"

#include <vector>

namespace lyrewave {

/// Hands the widget helper its actions of a shot as they fall due, each exactly once. A value owned by
/// one thread.
struct FilmActionRunner {
    /// What is still to do, in the order of doing it.
    std::vector<FilmTimedAction> pending;

    /// Keeps the helper's actions, sorted by time, equal times in the shot's order. An action whose time
    /// is not a number goes last and never falls due.
    explicit FilmActionRunner(const std::vector<FilmTimedAction>& actions);

    /// Setting a widget's setting and landing a scrobble; the others are the app's.
    [[nodiscard]] static bool performs(const FilmAction& action);
    [[nodiscard]] bool isFinished() const { return pending.empty(); }

    /// Takes the leading actions whose time is at most `time`, in order, and returns them.
    [[nodiscard]] std::vector<FilmAction> due(double time);

    bool operator==(const FilmActionRunner&) const = default;
};

} // namespace lyrewave
