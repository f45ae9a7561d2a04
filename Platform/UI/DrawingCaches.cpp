#include "Platform/UI/DrawingCaches.h"

#include "Platform/UI/Symbols.h"

#include <QPixmapCache>
#include <QtGui/private/qfont_p.h>

#include <fontconfig/fontconfig.h>
#include <malloc.h>

namespace lyrewave::DrawingCaches {

void release() {
    QPixmapCache::clear();
    // Hundreds of KiB of points, kept for good otherwise.
    Symbols::forgetOutlines();
    // Each font engine holds its glyph images and keeps its font file mapped; fonts in use find new ones.
    QFontCache::instance()->clear();
    // The configuration comes with its rules and with every font cache mapped, and is read again when a
    // font is next looked for: an engine or pattern still held keeps what it refers to until it goes.
    FcConfigSetCurrent(nullptr);
    releaseFreeMemory();
}

void releaseFreeMemory() {
    // Free pages amid the heap stay with the process otherwise, until a later block happens to reuse them.
    ::malloc_trim(0);
}

} // namespace lyrewave::DrawingCaches
