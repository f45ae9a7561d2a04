#include "WidgetCardShape.h"

#include "LyrewaveKit/Widget/Page/PageScriptText.h"

#include <array>

namespace lyrewave::WidgetCardShape {

namespace {

using PageScriptText::jsonLiteral;
using PageScriptText::shortDecimal;

struct Point {
    double a = 0;
    double b = 0;
};

struct Segment {
    Point first;
    Point second;
    Point end;
};

/// One corner in units of the radius, from (0, 1.52866) to (1.52866, 0), `a` along its first side.
constexpr Point cornerStart{0, 1.52866};
constexpr std::array<Segment, 3> corner = {{
    {{0, 1.08849}, {0, 0.868407}, {0.0749114, 0.631494}},
    {{0.16906, 0.372824}, {0.372824, 0.16906}, {0.631494, 0.0749114}},
    {{0.868407, 0}, {1.08849, 0}, {1.52866, 0}},
}};

std::string nearLength(double value) {
    return value == 0 ? "0" : "calc(" + shortDecimal(value) + " * var(--lw-card-radius))";
}

std::string farLength(double value) {
    return value == 0 ? "100%" : "calc(100% - " + shortDecimal(value) + " * var(--lw-card-radius))";
}

/// A corner's point turned to corner 0 top left, 1 top right, 2 bottom right or 3 bottom left.
std::string place(Point point, int cornerIndex) {
    switch (cornerIndex) {
    case 0:
        return nearLength(point.a) + " " + nearLength(point.b);
    case 1:
        return farLength(point.b) + " " + nearLength(point.a);
    case 2:
        return farLength(point.a) + " " + farLength(point.b);
    default:
        return nearLength(point.b) + " " + farLength(point.a);
    }
}

std::string clipPath() {
    std::string path = "shape(from " + place(cornerStart, 0);
    const auto command = [&](const std::string& text) { path += ",\n    " + text; };
    for (int index = 0; index < 4; ++index) {
        if (index != 0)
            command("line to " + place(cornerStart, index));
        for (const Segment& segment : corner)
            command("curve to " + place(segment.end, index) + " with " + place(segment.first, index) + " / " +
                    place(segment.second, index));
    }
    path += ",\n    close)";
    return path;
}

std::string rootClassToggle(bool on) {
    return "document.documentElement.classList.toggle(" + jsonLiteral(shadowClass) + ", " +
           (on ? "true" : "false") + ");";
}

} // namespace

std::string style(double radius) {
    const std::string neutral = "filter: " + std::string(neutralFilter) + ";";
    return ":root { --lw-card-radius: " + shortDecimal(radius) +
           "px; }\n"
           "/* The widget's own radius is only the fallback for hosts without the card shape. */\n"
           ".lw-card { border-radius: 0 !important; clip-path: " +
           clipPath() +
           "; }\n"
           "/* The root and the card's parent always carry a filter, so that toggling the shadow never "
           "changes\n"
           "   the containing block of fixed-position descendants; and each carries a single drop-shadow,\n"
           "   because only a final drop-shadow is accelerated, and a longer list is painted without a card\n"
           "   that has its own compositing layer. */\n"
           "html { " +
           neutral + " }\n:has(> .lw-card) { " + neutral +
           " }\nhtml.lw-card-shadow :has(> .lw-card) { filter: " + std::string(parentShadowFilter) +
           "; }\nhtml.lw-card-shadow { filter: " + std::string(rootShadowFilter) + "; }\n";
}

std::optional<std::string> injectionScript(const WidgetManifest& manifest, bool shadowOn,
                                           bool reducedCorners) {
    if (!manifest.isCard())
        return std::nullopt;
    const double radius = manifest.isArtworkCard() && reducedCorners ? reducedCornerRadius : cornerRadius;
    return "(function () {\n"
           "    var style = document.createElement('style');\n"
           "    style.id = 'lyrewave-card-shape';\n"
           "    style.textContent = " +
           jsonLiteral(WidgetCardShape::style(radius)) +
           ";\n"
           "    (document.head || document.documentElement).appendChild(style);\n"
           "    " +
           rootClassToggle(shadowOn) + "\n})();";
}

std::string shadowScript(bool on) {
    return rootClassToggle(on);
}

std::string radiusScript(bool reducedCorners) {
    return "document.documentElement.style.setProperty(" + jsonLiteral(radiusProperty) + ", " +
           jsonLiteral(reducedCorners ? "6px" : "27px") + ");";
}

} // namespace lyrewave::WidgetCardShape
