/*
 * Builds the player card from child widgets for text, buttons, progress and volume, and paints the
 * artwork and the two speaker icons itself. A change in an observed model property calls
 * scheduleSync(), which queues one sync(); that compares the model with the values last shown and
 * decides what to change and what to animate. The first sync() runs in the constructor, without
 * animation. Two tweens drive artworkFade_ and heartPresence_, from which paintEvent() and
 * layOutTrackRow() derive the picture and the positions. Positions are computed by hand, so
 * right-to-left layouts are mirrored here too, while the transport buttons keep their order.
 */
#include "AddOnKit/Card/PlayerView.h"

#include "AddOnKit/Card/DisplayText.h"
#include "AddOnKit/Layout/PlayerLayout.h"
#include "Platform/UI/ContinuousCorners.h"
#include "Platform/UI/Curves.h"
#include "Platform/UI/Fonts.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace lyrewave {

namespace {

using namespace PlayerLayout;

// The rows, top to bottom: the track row below the top inset, then 18, 6 and 4 points above the others.
constexpr double trackRowTop = contentInsets.top;
// Each row starts from the one above, so a changed height moves all rows below it. Measured from
// the artwork's lower edge, the progress row starts at 18, the transport row at 18 + 16 + 6 = 40
// and the volume row at 40 + 54 + 4 = 98.
constexpr double progressRowTop = trackRowTop + artworkSize + 18;
constexpr double progressRowHeight = 16;
constexpr double transportRowTop = progressRowTop + progressRowHeight + 6;
constexpr double transportRowHeight = 54;
constexpr double volumeRowTop = transportRowTop + transportRowHeight + 4;
constexpr double contentWidth = cardSize.width - contentInsets.leading - contentInsets.trailing;

constexpr PressHighlightStyle heartStyle{heartHitSize, heartHitSize, 40};
constexpr PressHighlightStyle transportStyle{64, 54, 54};
/// The love button's box in the row: its hit area overhangs it by 12 at the trailing side and 10 above.
constexpr double heartBoxWidth = heartHitSize - 12;

// Reserved for the quiet icon both by layOutVolumeRow(), which places the slider beside it, and by
// paintEvent(), which centres the icon in it.
constexpr double quietSpeakerWidth = 16;
constexpr double volumeRowSpacing = 10;

} // namespace

PlayerView::PlayerView(PlayerModel& model, PlayerActions actions, const ReducedMotion& motion,
                       QWidget* parent)
    : QWidget(parent), model_(model), actions_(std::move(actions)) {
    setFixedSize(static_cast<int>(cardSize.width), static_cast<int>(cardSize.height));
    setFocusPolicy(Qt::NoFocus);

    title_ = new MarqueeText(Fonts::interface(titleFontSize, QFont::DemiBold), Qt::white, this);
    artist_ = new MarqueeText(Fonts::interface(titleFontSize, QFont::Normal),
                              QColor::fromRgbF(1, 1, 1, static_cast<float>(artistOpacity)), this);
    for (MarqueeText* text : {title_, artist_}) {
        // The present setting is applied by hand; the observer below carries later changes.
        text->setReduceMotion(motion.isRequested());
        changes_.push_back(
            motion.requested().observe([text](bool reduce) { text->setReduceMotion(reduce); }));
    }

    // Wraps a copy of the action, so that a button whose action is empty can still be clicked and
    // does nothing.
    const auto call = [](const std::function<void()>& action) {
        return [action] {
            if (action)
                action();
        };
    };
    love_ = new CardButton(heartStyle, {heartSymbolSize, SymbolWeight::medium, 0.7}, this);
    QObject::connect(love_, &QAbstractButton::clicked, this, call(actions_.toggleLove));
    previous_ = new CardButton(transportStyle, {skipSymbolSize, SymbolWeight::regular, 1}, this);
    previous_->setSymbol(QStringLiteral("backward.fill"), false);
    QObject::connect(previous_, &QAbstractButton::clicked, this, call(actions_.previous));
    playPause_ = new CardButton(transportStyle, {playPauseSymbolSize, SymbolWeight::regular, 1}, this);
    QObject::connect(playPause_, &QAbstractButton::clicked, this, call(actions_.playPause));
    next_ = new CardButton(transportStyle, {skipSymbolSize, SymbolWeight::regular, 1}, this);
    next_->setSymbol(QStringLiteral("forward.fill"), false);
    QObject::connect(next_, &QAbstractButton::clicked, this, call(actions_.next));

    // Left to right whatever the language: centred, 34 apart.
    const double transportWidth = 3 * transportStyle.width + 2 * transportSpacing;
    // The centre of the leftmost button. The three buttons and two gaps are centred as a group,
    // which puts the middle button, one width and one gap further on, at the centre of the
    // content.
    const double firstCentre =
        contentInsets.leading + (contentWidth - transportWidth) / 2 + transportStyle.width / 2;
    const double transportCentre = transportRowTop + transportRowHeight / 2;
    for (int index = 0; CardButton * button : {previous_, playPause_, next_})
        button->centreAt(
            {firstCentre + index++ * (transportStyle.width + transportSpacing), transportCentre});

    progress_ = new ProgressRow(model_, this);
    progress_->setGeometry(
        QRectF(contentInsets.leading, progressRowTop, contentWidth, progressRowHeight).toRect());
    volume_ = new VolumeSlider(model_, actions_, this);

    // Generic, so that one callback serves properties of different types. It ignores the value it
    // is given, because sync() reads the model again.
    const auto changed = [this](const auto&) { scheduleSync(); };
    changes_.push_back(model_.trackID().observe(changed));
    changes_.push_back(model_.title().observe(changed));
    changes_.push_back(model_.artist().observe(changed));
    changes_.push_back(model_.artworkID().observe(changed));
    changes_.push_back(model_.artwork().observe(changed));
    changes_.push_back(model_.isPlaying().observe(changed));
    changes_.push_back(model_.showsHeart().observe(changed));
    changes_.push_back(model_.isLoved().observe(changed));

    // The volume row depends on the layout direction alone, so it is laid out here and on a
    // direction change, not in sync().
    layOutVolumeRow();
    sync();
}

QRectF PlayerView::artworkRect() const {
    return mirrored({contentInsets.leading, trackRowTop, artworkSize, artworkSize});
}

QRectF PlayerView::mirrored(const QRectF& rect) const {
    if (layoutDirection() != Qt::RightToLeft)
        return rect;
    // Reflects the rectangle about the view's vertical middle: in a view 400 wide, one from 20 to
    // 120 moves to 280 to 380. Its size and height in the view stay the same.
    return {width() - rect.right(), rect.y(), rect.width(), rect.height()};
}

void PlayerView::setFrozenDate(std::optional<Date> date) {
    progress_->setFrozenDate(date);
}

void PlayerView::setMarqueeFrozenTime(std::optional<double> seconds) {
    title_->setFrozenTime(seconds);
    artist_->setFrozenTime(seconds);
}

void PlayerView::setMarqueeReduceMotion(std::optional<bool> reduceMotion) {
    title_->setReduceMotionOverride(reduceMotion);
    artist_->setReduceMotionOverride(reduceMotion);
}

bool PlayerView::isAnimating() const {
    // Covers the two tweens, the text lines and the buttons; the progress row and the volume
    // slider are not asked.
    return heartTween_.isRunning() || artworkTween_.isRunning() || title_->isAnimating() ||
           artist_->isAnimating() || love_->isAnimating() || playPause_->isAnimating() ||
           previous_->isAnimating() || next_->isAnimating();
}

void PlayerView::scheduleSync() {
    // The flag stays set until sync() runs, so a track change that alters title, artist and
    // artwork in turn leads to one sync() that sees them all, not to several that see a mixture.
    if (std::exchange(isSyncScheduled_, true))
        return;
    // Queued with this view as its context, so Qt drops the call if the view is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // A sync() that ran directly in the meantime has cleared the flag and done the work
            // already.
            if (isSyncScheduled_)
                sync();
        },
        Qt::QueuedConnection);
}

void PlayerView::sync() {
    isSyncScheduled_ = false;
    // False only in the first sync(), where the values appear at once instead of animating from an
    // empty card.
    const bool animated = hasSynced_;
    // Has to be compared before shownTrackID_ is overwritten on the next line. Only a new track
    // fades the texts; a corrected title of the same track is replaced at once.
    const bool isNewTrack = model_.trackID().get() != shownTrackID_;
    shownTrackID_ = model_.trackID().get();
    title_->setText(displayText(model_.title().get()), animated && isNewTrack, crossFadeDuration);
    artist_->setText(displayText(model_.artist().get()), animated && isNewTrack, crossFadeDuration);

    if (model_.artworkID().get() != shownArtworkID_) {
        shownArtworkID_ = model_.artworkID().get();
        shownArtwork_ = model_.artwork().get();
        // The picture shown until now becomes the one that fades out. Either may be null, in which
        // case drawArtwork() paints the placeholder for it.
        previousArtwork_ = std::exchange(artwork_, artworkPixmap());
        if (animated) {
            // Set before the tween starts, so that a repaint before its first step shows the old
            // picture and not the new one at full opacity.
            artworkFade_ = 0;
            artworkTween_.start(crossFadeDuration, Curves::easeInOut(), [this](double t) {
                artworkFade_ = t;
                update(artworkRect().toAlignedRect());
            });
        } else {
            artworkFade_ = 1;
        }
        update(artworkRect().toAlignedRect());
    } else if (model_.artwork().get() != shownArtwork_) {
        // A new picture under the same identity shows without a fade.
        shownArtwork_ = model_.artwork().get();
        artwork_ = artworkPixmap();
        update(artworkRect().toAlignedRect());
    }

    const bool heart = model_.showsHeart().get();
    // The first sync() has to enter even if the model agrees with the initial shownHeart_, since
    // heartPresence_ is set here.
    if (heart != shownHeart_ || !animated) {
        shownHeart_ = heart;
        if (animated) {
            // Starting from the present value lets a change of mind in mid-animation turn round
            // without a jump: from 0.4 towards 1, half-way through, gives 0.4 + 0.6 * 0.5 = 0.7.
            const double from = heartPresence_;
            heartTween_.start(heartAnimationDuration, Curves::easeInOut(), [this, from, heart](double t) {
                heartPresence_ = from + ((heart ? 1.0 : 0.0) - from) * t;
                layOutTrackRow();
            });
        } else {
            heartPresence_ = heart ? 1 : 0;
        }
    }
    const bool loved = model_.isLoved().get();
    love_->setSymbol(loved ? QStringLiteral("heart.fill") : QStringLiteral("heart"), animated);
    // shownLoved_ still holds the earlier state here, so the heart bounces on a change in either
    // direction but not on the first sync().
    if (animated && loved != shownLoved_)
        love_->bounce();
    shownLoved_ = loved;
    playPause_->setSymbol(
        model_.isPlaying().get() ? QStringLiteral("pause.fill") : QStringLiteral("play.fill"), animated);
    // Needed on every path: without a running heart tween nothing else would place the texts and
    // the heart.
    layOutTrackRow();
    updateLabels();
    hasSynced_ = true;
}

// The names of the heart and the play button state what a click will do, so they follow the model
// and are set again in each sync().
void PlayerView::updateLabels() {
    love_->setAccessibleName(
        model_.isLoved().get()
            //: Accessibility label of the lock-screen card's heart when the track is loved.
            ? QCoreApplication::translate("PlayerView", "Remove Love")
            //: Accessibility label of the lock-screen card's heart when the track isn't loved.
            : QCoreApplication::translate("PlayerView", "Love"));
    //: Accessibility label of the lock-screen card's previous-track button.
    previous_->setAccessibleName(QCoreApplication::translate("PlayerView", "Previous Track"));
    playPause_->setAccessibleName(model_.isPlaying().get()
                                      //: Accessibility label of the lock-screen card's pause button.
                                      ? QCoreApplication::translate("PlayerView", "Pause")
                                      //: Accessibility label of the lock-screen card's play button.
                                      : QCoreApplication::translate("PlayerView", "Play"));
    //: Accessibility label of the lock-screen card's next-track button.
    next_->setAccessibleName(QCoreApplication::translate("PlayerView", "Next Track"));
}

void PlayerView::layOutTrackRow() {
    const double textLeft = contentInsets.leading + artworkSize + topRowSpacing;
    const double withoutHeart = cardSize.width - contentInsets.trailing - textLeft;
    // The room for the heart and its gap is given up in proportion to heartPresence_, so the texts
    // grow or shrink smoothly as the heart leaves or arrives: at 0.5 they lose half of it.
    const double textWidth = withoutHeart - (topRowSpacing + heartBoxWidth) * heartPresence_;
    const double lineHeight = title_->lineHeight();
    const double blockTop = trackRowTop + (artworkSize - (2 * lineHeight + 1)) / 2;
    title_->setField(mirrored({textLeft, blockTop, textWidth, lineHeight}));
    artist_->setField(mirrored({textLeft, blockTop + lineHeight + 1, textWidth, lineHeight}));

    // At 0 the button is hidden altogether, so that an invisible heart cannot take clicks.
    love_->setVisible(heartPresence_ > 0);
    love_->setPresence(heartPresence_);
    // The box sits at the top of the row; the hit area reaches 12 beyond it and 10 above.
    love_->setGeometry(mirrored(QRectF(cardSize.width - contentInsets.trailing - heartBoxWidth,
                                       trackRowTop - 10, heartHitSize, heartHitSize))
                           .toRect());
}

void PlayerView::layOutVolumeRow() {
    const double sliderLeft = contentInsets.leading + quietSpeakerWidth + volumeRowSpacing;
    const double sliderWidth = contentWidth - quietSpeakerWidth - speakerIconWidth - 2 * volumeRowSpacing;
    const bool mirrored = layoutDirection() == Qt::RightToLeft;
    // The loud icon and the quiet one swap sides in a right-to-left layout and differ in width, so
    // the slider's left edge has to skip the loud one there. paintEvent() places the icons by the
    // same widths, and the two must be changed together.
    const double left = mirrored ? contentInsets.leading + speakerIconWidth + volumeRowSpacing : sliderLeft;
    volume_->setGeometry(QRectF(left, volumeRowTop, sliderWidth, volumeSliderHeight).toRect());
}

QPixmap PlayerView::artworkPixmap() const {
    const auto& artwork = model_.artwork().get();
    if (!artwork)
        return {};
    // Scaled once to what the card shows, so that a frame draws it without scaling.
    const double ratio = devicePixelRatioF();
    // Device pixels, rounded up so that the pixmap is not smaller than the area it covers.
    const int side = static_cast<int>(std::ceil(artworkSize * ratio));
    const QImage& image = artwork->image();
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return {};
    // Scaled until the shorter side fits, then cropped about the centre: with a side of 100, a 600
    // x 400 image becomes 150 x 100 and loses 25 at the left and at the right.
    const QImage filled = image.scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    QPixmap pixmap = QPixmap::fromImage(
        filled.copy((filled.width() - side) / 2, (filled.height() - side) / 2, side, side));
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

void PlayerView::drawArtwork(QPainter& painter, const QPixmap& picture, double opacity) const {
    if (opacity <= 0)
        return;
    const QRectF frame = artworkRect();
    const QPainterPath shape = continuousRoundedRect(frame, artworkCornerRadius);
    // Opacity, pen and brush must not leak: paintEvent() calls this twice in a cross-fade and then
    // draws the icons with the same painter.
    painter.save();
    painter.setOpacity(opacity);
    if (picture.isNull()) {
        painter.fillPath(shape, QColor::fromRgbF(1, 1, 1, 0.14F));
        const QPixmap note = Symbols::pixmap("music.note", 24, SymbolWeight::medium,
                                             QColor::fromRgbF(1, 1, 1, 0.5F), devicePixelRatioF());
        const QSizeF size = note.deviceIndependentSize();
        painter.drawPixmap(frame.center() - QPointF(size.width() / 2, size.height() / 2), note);
    } else {
        painter.setClipPath(shape);
        painter.drawPixmap(frame.topLeft(), picture);
        // The outline is drawn without the clip. Its 0.5 pen is centred 0.25 inside the frame, so
        // it covers the outermost half point of the picture.
        painter.setClipping(false);
        // A hairline inside the edge keeps a dark picture apart from the dark glass.
        const QPainterPath inner =
            continuousRoundedRect(frame.adjusted(0.25, 0.25, -0.25, -0.25), artworkCornerRadius);
        painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.08F), 0.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(inner);
    }
    painter.restore();
}

void PlayerView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The artwork and the volume row are repainted separately, so a step of the cross-fade, which
    // updates the artwork's area alone, does not have to draw the icons.
    if (event->rect().intersects(artworkRect().toAlignedRect())) {
        // A window built before it reached its screen meets that screen's scale only now.
        if (!artwork_.isNull() && artwork_.devicePixelRatio() != devicePixelRatioF())
            artwork_ = artworkPixmap();
        // During a cross-fade both pictures are drawn with opacities that add up to 1; at the end
        // the old one is skipped.
        if (artworkFade_ < 1)
            drawArtwork(painter, previousArtwork_, 1 - artworkFade_);
        drawArtwork(painter, artwork_, artworkFade_);
    }

    const QRectF row(0, volumeRowTop, width(), volumeSliderHeight);
    if (!event->rect().intersects(row.toAlignedRect()))
        return;
    const QColor dim = QColor::fromRgbF(1, 1, 1, 0.55F);
    const double ratio = devicePixelRatioF();
    const QPixmap quiet = Symbols::pixmap("speaker.fill", smallFontSize, SymbolWeight::medium, dim, ratio);
    const QPixmap loud =
        Symbols::pixmap("speaker.wave.3.fill", smallFontSize, SymbolWeight::medium, dim, ratio);
    const bool mirrored = layoutDirection() == Qt::RightToLeft;
    const double quietCentre = mirrored ? width() - contentInsets.trailing - quietSpeakerWidth / 2
                                        : contentInsets.leading + quietSpeakerWidth / 2;
    const double loudCentre = mirrored ? contentInsets.leading + speakerIconWidth / 2
                                       : width() - contentInsets.trailing - speakerIconWidth / 2;
    const double centreY = row.center().y();
    // Each icon is centred in its reserved width by its own size, since the two symbols need not
    // be equally wide.
    for (const auto& [image, centreX] : {std::pair{&quiet, quietCentre}, std::pair{&loud, loudCentre}}) {
        const QSizeF size = image->deviceIndependentSize();
        painter.drawPixmap(QPointF(centreX - size.width() / 2, centreY - size.height() / 2), *image);
    }
}

void PlayerView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LayoutDirectionChange) {
        // The artwork needs no step of its own, because artworkRect() asks for the direction each
        // time and the update below repaints it. The transport buttons are left alone, as their
        // order does not depend on the direction.
        layOutTrackRow();
        layOutVolumeRow();
        update();
    }
    QWidget::changeEvent(event);
}

} // namespace lyrewave
