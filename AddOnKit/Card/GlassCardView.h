#pragma once

#include "AddOnKit/Card/CardShadowView.h"
#include "Platform/UI/ReducedMotion.h"
#include "Platform/UI/Tween.h"

#include <QImage>
#include <QWidget>

namespace lyrewave {

class StageEffect;

/// The content view of a card window, 504 x 326 points: the card's content on a pane of dark glass with
/// continuous corners, 52 points inside the window on every side, and its shadow around it. It owns the
/// card's entrance (a spring from 94 % and 12 points lower, and a fade), its immediate show and its exit
/// (a fade). A new card view is hidden until one of the two show operations runs.
class GlassCardView : public QWidget {
public:
    /// Takes `content` (the card's 400 x 222 view) as its child.
    explicit GlassCardView(QWidget* content, const ReducedMotion& motion = ReducedMotion::shared(),
                           QWidget* parent = nullptr);
    ~GlassCardView() override;

    /// Shows the card with its entrance: only the fade, over 0.3 s, when the user asked for reduced motion.
    void entrance();
    void showImmediately();
    /// Fades the card out; an entrance before the fade ends keeps it shown.
    void exit();

    [[nodiscard]] bool isShown() const { return isShown_; }
    [[nodiscard]] bool isStageVisible() const;
    [[nodiscard]] bool isAnimating() const { return spring_.isRunning() || fade_.isRunning(); }
    [[nodiscard]] bool isSpringing() const { return spring_.isRunning(); }

    /// What lies behind the window, where the window cannot be see-through: the glass shows it blurred.
    /// In this view's coordinates, at any scale; a null image removes it.
    void setBackdrop(const QImage& backdrop);

    [[nodiscard]] QWidget& glass() const { return *glass_; }

private:
    [[nodiscard]] long windowNumber() const;
    void setStage(double progress, double opacity);
    void endAnimations();

    const ReducedMotion& motion_;
    QWidget* stage_;
    CardShadowView* shadow_;
    QWidget* glass_;
    bool isShown_ = false;
    StageEffect* effect_ = nullptr;
    double springProgress_ = 1;
    double opacity_ = 1;
    Tween spring_;
    Tween fade_;
};

} // namespace lyrewave
