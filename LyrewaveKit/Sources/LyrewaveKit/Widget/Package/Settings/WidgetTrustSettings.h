#pragma once

#include "LyrewaveKit/Family/SharedDefaults/Keys/SharedDefaultsKey.h"
#include "Platform/Defaults/Setting.h"

/// The trust store's keys of the family's shared suite: the author key pinned per widget, and the widgets
/// seen with a signed bundle. Declared apart from the store, below the shared defaults that serve them.
namespace lyrewave::WidgetTrustSettings {

/// Widget identifier to author key; entries of another kind are skipped.
inline const Setting<Stored::TextTable> authorKeys{.key = SharedDefaultsKey::widgetAuthorKeys};
/// In the order they were first seen signed; elements of another kind are skipped.
inline const Setting<Stored::TextElements> signedIds{.key = SharedDefaultsKey::widgetSignedIds};

} // namespace lyrewave::WidgetTrustSettings
