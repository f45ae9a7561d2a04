#pragma once

#include "AddOnKit/Player/PlayerActions.h"
#include "AddOnKit/Player/PlayerModel.h"
#include "Platform/UI/Tween.h"

#include <QWidget>

namespace lyrewave {

/// The card's volume slider: a thin capsule that thickens while dragged. A drag writes each new value
/// into the model at once and hands it to the actions; its end, however it comes (a release, the window
/// closing or hiding, the slider going away), clears the model's drag and calls `endVolume` once.
/// In the accessibility tree it is an adjustable "Volume" whose steps are 5.
class VolumeSlider : public QWidget {
public:
    static constexpr int accessibilityStep = 5;

    VolumeSlider(PlayerModel& model, PlayerActions actions, QWidget* parent = nullptr);
    ~VolumeSlider() override;

    /// The volume for a pointer at `x` on a slider `width` wide: 0 at the leading edge, 100 at the trailing
    /// one, held at the ends; a slider 1 wide or less takes `x` itself as the fraction.
    [[nodiscard]] static int volumeAt(double x, double width, bool rightToLeft);

    /// An increment (+5) or decrement (-5) by assistive technology.
    void step(int delta);

    [[nodiscard]] bool isDragging() const { return isDragging_; }
    [[nodiscard]] PlayerModel& model() const { return model_; }
    /// The volume as text in the slider's locale: 50 reads "50%" in English.
    [[nodiscard]] QString valueText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void dragTo(double x);
    void endDrag();

    PlayerModel& model_;
    PlayerActions actions_;
    bool isDragging_ = false;
    /// 0 at rest, 1 while dragged, springing between.
    double thickness_ = 0;
    Tween spring_;
    Subscription volumeChanges_;
    Subscription dragChanges_;
};

} // namespace lyrewave
