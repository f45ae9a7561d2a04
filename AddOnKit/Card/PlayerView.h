#pragma once

#include "AddOnKit/Card/CardButton.h"
#include "AddOnKit/Card/MarqueeText.h"
#include "AddOnKit/Card/ProgressRow.h"
#include "AddOnKit/Card/VolumeSlider.h"
#include "AddOnKit/Player/PlayerActions.h"
#include "AddOnKit/Player/PlayerModel.h"
#include "Platform/UI/ReducedMotion.h"
#include "Platform/UI/Tween.h"

#include <QWidget>

namespace lyrewave {

/// The card's content, 400 x 222 points: the track row (artwork, title and artist, love button), the
/// progress row, the transport row and the volume row. It shows the model as it is and hands clicks and
/// drags to the actions; it draws no background, as the glass behind it is the card's.
///
/// Model changes are taken together on the next turn of the event loop, and each redraws only the part
/// of the card that shows them.
class PlayerView : public QWidget {
public:
    PlayerView(PlayerModel& model, PlayerActions actions,
               const ReducedMotion& motion = ReducedMotion::shared(), QWidget* parent = nullptr);

    /// Draws the progress row at this date and holds it there, and the marquees at this point of their
    /// cycle: for pictures of the card that must not move.
    void setFrozenDate(std::optional<Date> date);
    void setMarqueeFrozenTime(std::optional<double> seconds);
    /// When present, stands in for the desktop's reduced-motion setting in the marquees.
    void setMarqueeReduceMotion(std::optional<bool> reduceMotion);

    /// Takes the model's changes now instead of on the next turn.
    void sync();

    [[nodiscard]] CardButton& loveButton() const { return *love_; }
    [[nodiscard]] CardButton& previousButton() const { return *previous_; }
    [[nodiscard]] CardButton& playPauseButton() const { return *playPause_; }
    [[nodiscard]] CardButton& nextButton() const { return *next_; }
    [[nodiscard]] VolumeSlider& volumeSlider() const { return *volume_; }
    [[nodiscard]] ProgressRow& progressRow() const { return *progress_; }
    [[nodiscard]] MarqueeText& titleText() const { return *title_; }
    [[nodiscard]] MarqueeText& artistText() const { return *artist_; }

    /// Whether anything on the card will draw another frame by itself.
    [[nodiscard]] bool isAnimating() const;

    /// The artwork's place: at the leading edge of the track row, which follows the layout direction.
    [[nodiscard]] QRectF artworkRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    /// The rectangle as a right-to-left layout places it.
    [[nodiscard]] QRectF mirrored(const QRectF& rect) const;
    void scheduleSync();
    void layOutTrackRow();
    void layOutVolumeRow();
    void takeArtwork();
    [[nodiscard]] QPixmap artworkPixmap() const;
    void drawArtwork(QPainter& painter, const QPixmap& picture, double opacity) const;
    void updateLabels();

    PlayerModel& model_;
    PlayerActions actions_;

    MarqueeText* title_;
    MarqueeText* artist_;
    CardButton* love_;
    CardButton* previous_;
    CardButton* playPause_;
    CardButton* next_;
    ProgressRow* progress_;
    VolumeSlider* volume_;

    bool isSyncScheduled_ = false;
    bool hasSynced_ = false;
    std::string shownTrackID_;
    std::int64_t shownArtworkID_ = -1;
    std::optional<DecodedImage> shownArtwork_;
    bool shownLoved_ = false;
    bool shownHeart_ = false;

    /// 0 without the love button, 1 with it.
    double heartPresence_ = 0;
    Tween heartTween_;

    QPixmap artwork_;
    QPixmap previousArtwork_;
    double artworkFade_ = 1;
    Tween artworkTween_;

    std::vector<Subscription> changes_;
};

} // namespace lyrewave
