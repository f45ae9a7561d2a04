#pragma once

#include <QPixmap>
#include <QWidget>

namespace lyrewave {

/// The card's soft shadow: black at 25 %, 22 points of blur, 8 points downwards, drawn only around the
/// card and never under it, so that the glass is never darkened. It takes no clicks.
class CardShadowView : public QWidget {
public:
    explicit CardShadowView(QWidget* parent = nullptr);

    /// Lays the shadow out for the card at `cardRect`, in this view's coordinates.
    void setCardRect(const QRectF& cardRect);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF cardRect_;
    QPixmap shadow_;
};

} // namespace lyrewave
