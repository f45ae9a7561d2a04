#pragma once

// Internal to this folder: the only header here with Qt types.

#include <QDBusConnection>
#include <QDBusError>

#include <optional>
#include <string_view>

namespace lyrewave::SessionBus {

/// The session bus, or nothing when there is none. The first time there is none, that is logged, once for
/// notifications and running programs together; from then on they do nothing.
[[nodiscard]] std::optional<QDBusConnection> connection();

[[nodiscard]] inline QString text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace lyrewave::SessionBus
