#pragma once

#include "LyrewaveKit/WidgetData/WidgetContentSignature.h"
#include "LyrewaveKit/WidgetGates/WidgetReloadGate.h"

namespace lyrewave {

/// Whether a widget's content needs a reload, judged by what it shows.
using WidgetReloadGate = BasicWidgetReloadGate<WidgetContentSignature>;

} // namespace lyrewave
