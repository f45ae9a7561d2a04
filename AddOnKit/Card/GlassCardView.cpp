/*
 * Stacks a shadow, a glass pane and the caller's content on one stage widget, and brings that
 * stage in and out. Entrance runs a spring for size and position beside a fade for opacity; both
 * report to setStage, which applies them through a graphics effect. Exit uses the fade alone and
 * hides the stage at its end. The pane and its blurred backdrop are cached, so animating the
 * content above does not render the glass again.
 */
#include "AddOnKit/Card/GlassCardView.h"

#include "AddOnKit/Layout/PlayerLayout.h"
#include "AddOnKit/Log/AddOnLog.h"
#include "AddOnKit/Presentation/PresentationTiming.h"
#include "Platform/UI/ContinuousCorners.h"
#include "Platform/UI/Curves.h"
#include "Platform/UI/GlassPane.h"

#include <QGraphicsEffect>
#include <QPaintEvent>
#include <QPainter>

namespace lyrewave {

namespace {

constexpr Logger log = AddOnLog::logger("presenter");

constexpr double margin = PlayerLayout::shadowMargin;

/// The pane behind the content. It shows the glass, blurred over a backdrop when it has one.
class GlassView : public QWidget {
public:
    explicit GlassView(QWidget* parent) : QWidget(parent) {}

    void setBackdrop(QImage backdrop) {
        backdrop_ = std::move(backdrop);
        // Both caches derive from the backdrop and must go with it, or the old picture would stay
        // behind the glass.
        frosted_ = {};
        pane_ = {};
        update();
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        const double ratio = devicePixelRatioF();
        // Drawn once per scale and backdrop: a frame of the content above only copies its part of it.
        if (pane_.isNull() || pane_.devicePixelRatio() != ratio) {
            // Allocated in device pixels; the ratio set next lets the painting below go on in
            // logical units.
            pane_ = QPixmap(size() * ratio);
            pane_.setDevicePixelRatio(ratio);
            pane_.fill(Qt::transparent);
            QPainter painter(&pane_);
            paintPane(painter, ratio);
        }
        QPainter painter(this);
        const QRect area = event->rect();
        painter.drawPixmap(area, pane_, QRectF(QPointF(area.topLeft()) * ratio, QSizeF(area.size()) * ratio));
    }

private:
    void paintPane(QPainter& painter, double ratio) {
        // The blurred part is tied to one screen scale, so moving to a screen with another ratio
        // makes it anew.
        if (!backdrop_.isNull() && (frosted_.isNull() || frosted_.devicePixelRatio() != ratio)) {
            // The part of the backdrop behind the glass, at this screen's scale.
            const QImage part =
                backdrop_
                    .scaled((size() + QSize(2 * int(margin), 2 * int(margin))) * ratio, Qt::IgnoreAspectRatio,
                            Qt::SmoothTransformation)
                    .copy(QRect(QPoint(int(margin * ratio), int(margin * ratio)), size() * ratio));
            frosted_ = GlassPane::frost(part, ratio);
        }
        // Without a backdrop the pane is painted from its shape alone.
        GlassPane::paint(painter, continuousRoundedRect(rect(), PlayerLayout::cornerRadius),
                         frosted_.isNull() ? nullptr : &frosted_);
    }

    QImage backdrop_;
    QImage frosted_;
    QPixmap pane_;
};

} // namespace

/// Draws the stage scaled about its centre, moved and faded, while the card enters or leaves.
class StageEffect : public QGraphicsEffect {
public:
    void set(double scale, double drop, double opacity) {
        scale_ = scale;
        drop_ = drop;
        opacity_ = opacity;
        update();
    }

protected:
    void draw(QPainter* painter) override {
        QPoint offset;
        // The effect receives the stage with its children as one picture, so shadow, glass and
        // content fade together and do not show through one another.
        const QPixmap source = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
        const QRectF bounds = boundingRectFor(sourceBoundingRect(Qt::LogicalCoordinates));
        const QPointF centre = bounds.center();
        painter->save();
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->setOpacity(painter->opacity() * opacity_);
        // Read from the last step to the first: the centre moves to the origin, the picture is
        // scaled there, and then it goes back, lowered by the drop.
        painter->translate(centre.x(), centre.y() + drop_);
        painter->scale(scale_, scale_);
        painter->translate(-centre.x(), -centre.y());
        painter->drawPixmap(offset, source);
        painter->restore();
    }

private:
    double scale_ = 1;
    double drop_ = 0;
    double opacity_ = 1;
};

GlassCardView::GlassCardView(QWidget* content, const ReducedMotion& motion, QWidget* parent)
    : QWidget(parent), motion_(motion) {
    setFixedSize(static_cast<int>(PlayerLayout::windowSize.width),
                 static_cast<int>(PlayerLayout::windowSize.height));
    setAttribute(Qt::WA_TranslucentBackground);
    stage_ = new QWidget(this);
    stage_->setGeometry(rect());
    // Created before the glass, because later siblings lie on top.
    shadow_ = new CardShadowView(stage_);
    shadow_->setGeometry(stage_->rect());
    const QRectF card(margin, margin, PlayerLayout::cardSize.width, PlayerLayout::cardSize.height);
    shadow_->setCardRect(card);
    glass_ = new GlassView(stage_);
    glass_->setGeometry(card.toRect());
    // From here on the glass owns the content and deletes it with itself.
    content->setParent(glass_);
    content->setGeometry(glass_->rect());
    // The card stays unseen until entrance() or showImmediately().
    stage_->hide();
}

GlassCardView::~GlassCardView() = default;

bool GlassCardView::isStageVisible() const {
    // Asks for the stage's own flag and not isVisible(), which would also be false while the
    // window is hidden. It stays true during an exit's fade.
    return !stage_->isHidden();
}

void GlassCardView::setBackdrop(const QImage& backdrop) {
    static_cast<GlassView*>(glass_)->setBackdrop(backdrop);
}

long GlassCardView::windowNumber() const {
    const QWidget* top = window();
    // Gives -1 before the native window exists; winId() would create one just to answer.
    return top->testAttribute(Qt::WA_WState_Created) ? static_cast<long>(top->internalWinId()) : -1;
}

void GlassCardView::setStage(double progress, double opacity) {
    springProgress_ = progress;
    opacity_ = opacity;
    // At rest the effect is removed, so the stage paints directly without the detour through a
    // picture. The stage deletes the effect, which is why the pointer is cleared.
    if (progress == 1 && opacity == 1) {
        if (effect_) {
            stage_->setGraphicsEffect(nullptr);
            effect_ = nullptr;
        }
        return;
    }
    if (!effect_) {
        effect_ = new StageEffect;
        stage_->setGraphicsEffect(effect_);
    }
    // Progress 0 gives the entrance scale and 1 gives full size; with an entrance scale of 0.9,
    // for example, 0.5 would give 0.95. The offset shrinks to zero in step with it.
    const double scale =
        PresentationTiming::entranceScale + (1 - PresentationTiming::entranceScale) * progress;
    effect_->set(scale, PresentationTiming::entranceOffset * (1 - progress), opacity);
}

void GlassCardView::endAnimations() {
    spring_.stop();
    fade_.stop();
}

void GlassCardView::entrance() {
    const bool reduceMotion = motion_.isRequested();
    isShown_ = true;
    stage_->show();
    log.info("entrance: window %ld, reduce motion %{bool}d", windowNumber(), reduceMotion);
    const double fadeSeconds = toSeconds(reduceMotion ? PresentationTiming::reducedMotionFadeDuration
                                                      : PresentationTiming::fadeInDuration);
    endAnimations();
    // Sets the starting look before control returns to the event loop, so that the card is not
    // painted at full opacity first. With reduced motion, size and place are final from the start
    // and only the fade runs.
    setStage(reduceMotion ? 1 : 0, 0);
    if (!reduceMotion)
        spring_.start(0,
                      Spring::fromDuration(toSeconds(PresentationTiming::entranceSpringDuration),
                                           PresentationTiming::entranceSpringBounce),
                      [this](double value) { setStage(value, opacity_); });
    // Spring and fade tick separately. Each passes on the other's latest value from
    // springProgress_ or opacity_, so neither undoes the other's work.
    fade_.start(fadeSeconds, Curves::easeOut(), [this](double value) { setStage(springProgress_, value); });
}

void GlassCardView::showImmediately() {
    isShown_ = true;
    stage_->show();
    // Stops both animations first, or a later tick would overwrite the final look.
    endAnimations();
    setStage(1, 1);
}

void GlassCardView::exit() {
    // A second exit during the fade does nothing, so the fade is not started over.
    if (!isShown_)
        return;
    isShown_ = false;
    log.info("exit: window %ld", windowNumber());
    // Nobody can see a fade in a hidden window, so the card goes straight to its hidden resting
    // state.
    if (!isVisible()) {
        endAnimations();
        setStage(1, 1);
        stage_->hide();
        return;
    }
    // An entrance's spring still under way runs to its end, so that the card does not fade out frozen
    // part-way through its growth.
    const double from = opacity_;
    // Only the entrance's fade is replaced. The new one starts at the opacity reached so far: from
    // 0.6, a value of 0.5 gives 0.3.
    fade_.stop();
    fade_.start(
        toSeconds(PresentationTiming::fadeOutDuration), Curves::standard(),
        [this, from](double value) { setStage(springProgress_, from * (1 - value)); },
        [this] {
            // If the card has been shown again in the meantime, isShown_ is true and the stage
            // must stay.
            if (!isShown_) {
                // Hidden before the look is reset, so that the card does not flash at full
                // opacity.
                stage_->hide();
                setStage(1, 1);
            }
        });
}

} // namespace lyrewave
