#pragma once

#include <QIcon>

namespace lyrewave {

/// The installer's icon, drawn for every size it is shown at: a padlock that holds a note.
[[nodiscard]] QIcon installerIcon();

} // namespace lyrewave
