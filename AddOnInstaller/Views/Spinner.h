#pragma once

#include <QVariantAnimation>
#include <QWidget>

namespace lyrewave {

/// A small turning arc, for work of unknown length. It turns only while it is visible.
class Spinner final : public QWidget {
public:
    explicit Spinner(QWidget* parent = nullptr);

    [[nodiscard]] QSize sizeHint() const override { return {16, 16}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QVariantAnimation turn_;
};

} // namespace lyrewave
