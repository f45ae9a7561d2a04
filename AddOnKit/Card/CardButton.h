#pragma once

#include "Platform/UI/Symbols.h"
#include "Platform/UI/Tween.h"

#include <QAbstractButton>
#include <QPainter>

#include <functional>

namespace lyrewave {

/// The press feedback and hit area of a card button.
struct PressHighlightStyle {
    struct Configuration {
        /// 0 released, 1 pressed, and between while the change eases in or out.
        double pressed = 0;
        /// Draws the label centred on the origin.
        std::function<void(QPainter&)> label;
    };

    /// The hit area: a press anywhere in it presses the button.
    double width = 0;
    double height = 0;
    /// The diameter of the highlight circle behind the symbol.
    double circle = 0;

    /// Draws the button about the origin: while pressed, a circle of white at 16 % behind the label, and
    /// both shrunk to 90 % and dimmed to 75 %.
    void makeBody(QPainter& painter, const Configuration& configuration) const;
};

/// A card button: a symbol centred in its hit area that, while pressed, shrinks to 90 %, dims to 75 %
/// and shows a circle of white at 16 % behind it, easing in over 0.08 s and out over 0.22 s. A new
/// symbol replaces the old one with a short scale and fade; `bounce()` plays one bounce. It never takes
/// keyboard focus.
class CardButton : public QAbstractButton {
public:
    struct Symbol {
        double pointSize = 0;
        SymbolWeight weight = SymbolWeight::regular;
        double opacity = 1;
    };

    CardButton(PressHighlightStyle style, Symbol symbol, QWidget* parent = nullptr);

    void setSymbol(const QString& name, bool animated);
    [[nodiscard]] const QString& symbol() const { return name_; }
    void bounce();

    /// Places the hit area so that its centre is at `centre`.
    void centreAt(QPointF centre);

    [[nodiscard]] bool isAnimating() const;

    /// How much of the button shows, 0 to 1: it fades in and out with this.
    void setPresence(double presence);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void drawSymbol(QPainter& painter, const QString& name, double scale, double opacity) const;

    PressHighlightStyle style_;
    Symbol look_;
    QString name_;
    QString previous_;

    double presence_ = 1;
    double pressed_ = 0;
    double replaced_ = 1;
    double bounced_ = 1;
    Tween press_;
    Tween replace_;
    Tween bounce_;
};

} // namespace lyrewave
