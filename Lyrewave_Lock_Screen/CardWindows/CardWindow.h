#pragma once

#include "Platform/Log/Logger.h"

#include <QWidget>

namespace lyrewave {

/// A borderless window that carries one card: translucent, above other windows, never activated, never
/// focused and never managed by the window manager, so that clicking it leaves the keyboard where it was.
class CardWindow : public QWidget {
public:
    /// `frame` in the window system's coordinates, y growing downwards.
    explicit CardWindow(const QRect& frame);

    /// Whether clicks go through the window to whatever lies below it.
    void setIgnoresMouseEvents(bool ignores);
    [[nodiscard]] bool ignoresMouseEvents() const { return ignoresMouseEvents_; }

    /// The window system's number for the window, or -1 before it exists.
    [[nodiscard]] long windowNumber() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    /// Takes the key events out of what the window system sends the native window: a card above a
    /// locker must never hear the keyboard, even if focus could reach it.
    void stopKeyEvents() const;

    Logger log_;
    bool ignoresMouseEvents_ = true;
};

} // namespace lyrewave
