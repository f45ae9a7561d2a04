/*
 * Supplies the sample tracks, both ordinary ones and deliberately broken ones. Covers are painted
 * in memory and encoded as PNG bytes, so no image files are needed. Each broken track starts from
 * the same plausible values and gets the fault chosen by its name, which the caller can pick from
 * the list of names given here.
 */
#include "Catalogue.h"

#include <QBuffer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <cmath>

namespace lyrewave::sample {
namespace {

// Encodes through a buffer that writes into the byte array, then copies the bytes out.
Bytes png(const QImage& image) {
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return {encoded.begin(), encoded.end()};
}

/// A square cover: a diagonal gradient between two colours with soft discs over it, different for each seed.
Bytes artwork(QColor from, QColor to, int seed, int size = 600) {
    QImage image(size, size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, size, size);
    background.setColorAt(0, from);
    background.setColorAt(1, to);
    painter.fillRect(image.rect(), background);
    for (int index = 0; index < 5; ++index) {
        // The remainder is taken in whole degrees before the conversion to radians. Seed 1 puts
        // the discs at 37, 108, 179, 250 and 321 degrees, on a circle around the centre with a
        // radius of 0.32 of the size.
        const double angle = (seed * 37 + index * 71) % 360 * M_PI / 180;
        const QPointF centre(size * (0.5 + 0.32 * std::cos(angle)), size * (0.5 + 0.32 * std::sin(angle)));
        // The radius runs from 0.12 to 0.27 of the size. For seed 1 at 600 pixels, the first disc
        // has 0.17, or 102 pixels.
        const double radius = size * (0.12 + 0.05 * ((seed + index) % 4));
        QRadialGradient disc(centre, radius);
        disc.setColorAt(0, QColor(255, 255, 255, 110));
        // Full transparency at the rim gives the disc its soft edge; the painter must also have no
        // pen, or an outline would show.
        disc.setColorAt(1, QColor(255, 255, 255, 0));
        painter.setBrush(disc);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(centre, radius, radius);
    }
    return png(image);
}

} // namespace

// Draws and encodes the covers anew on each call.
std::vector<XPCTrack> catalogue() {
    return {
        {.title = "Glass Harbour",
         .artist = "The Quiet Engines",
         .album = "Northern Lights",
         .duration = 214,
         .artworkData = artwork(QColor(0x0F, 0x6E, 0x7A), QColor(0x2A, 0x1B, 0x5E), 1),
         .isLoved = false},
        {.title = "An Unreasonably Long Song Title That Keeps Going Well Past the Edge of the Card "
                  "(Extended Night Version)",
         .artist = "Marisol & the Long Afternoons",
         .album = "Slow Summers",
         .duration = 187,
         .artworkData = artwork(QColor(0xE0, 0x7A, 0x1F), QColor(0x8C, 0x1D, 0x40), 2),
         .isLoved = true},
        {.title = "夜の海",
         .artist = "青い鳥",
         .album = "港町",
         .duration = 243,
         .artworkData = artwork(QColor(0x1D, 0x3C, 0x8C), QColor(0x05, 0x0A, 0x1E), 3),
         .isLoved = false},
        {.title = "Lyrewave Radio",
         .artist = "Live from the harbour",
         .artworkData = artwork(QColor(0x3F, 0x8C, 0x2E), QColor(0x0B, 0x2E, 0x1A), 4),
         .isLiveStream = true},
    };
}

// Keep these names in step with the branches of damagedTrack, which compares them exactly.
std::vector<std::string_view> damagedTrackNames() {
    return {"undecodable-artwork", "huge-artwork", "long-title",
            "control-characters",  "absurd-times", "negative-times"};
}

std::optional<DamagedTrack> damagedTrack(std::string_view name) {
    // Faults that don't concern time keep this position, which lies within the duration of 200, so
    // that one thing is wrong at a time.
    double position = 30;
    XPCTrack track{.title = "Damaged", .artist = "Sample host", .album = "Faults", .duration = 200};
    if (name == "undecodable-artwork") {
        track.artworkData = Bytes{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0xDE, 0xAD, 0xBE, 0xEF};
    } else if (name == "huge-artwork") {
        // Small on the wire, but 12,000 x 12,000 pixels once decoded.
        QImage image(12'000, 12'000, QImage::Format_Mono);
        // One bit per pixel takes 18 MB here, while 32 bits per pixel would take 576 MB. A uniform
        // fill compresses very well, which keeps the PNG small.
        image.fill(1);
        track.artworkData = png(image);
    } else if (name == "long-title") {
        std::string title;
        for (int index = 0; index < 10'000; ++index)
            title += "Overflows ";
        track.title = std::move(title);
    } else if (name == "control-characters") {
        // The null is appended as a char because a string built from a plain literal would end at
        // it.
        track.title = std::string("Tab\tnew\nline\rbell\aescape\x1b[31m null") + '\0' + " end\u202Ereversed";
        track.artist = std::string("\x01\x02\x7f") + "\u200B\uFEFF";
    } else if (name == "absurd-times") {
        track.duration = 1e300;
        position = 1e300;
    } else if (name == "negative-times") {
        track.duration = -86'400;
        position = -9e15;
    } else {
        return std::nullopt;
    }
    return DamagedTrack{std::move(track), position};
}

} // namespace lyrewave::sample
