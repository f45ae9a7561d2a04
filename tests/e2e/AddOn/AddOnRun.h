#pragma once

#include "tests/support/ChildProcess.h"
#include "tests/support/Display/VirtualDisplay.h"

#include <QPoint>
#include <QRect>

#include <string>
#include <string_view>
#include <vector>

// What the end-to-end tests of the add-on share: the sample host, the installed bundle, and the card as it
// shows on the screen.

namespace lyrewave::test {

/// The stand-in main app, ready to answer.
class SampleHost {
public:
    explicit SampleHost(std::vector<std::string> options = {});

    /// How many of its records are exactly `line`.
    [[nodiscard]] std::size_t count(std::string_view line) const;
    /// Waits for the `n`th record `line`.
    [[nodiscard]] bool waitFor(std::string_view line, std::size_t n = 1) const;
    /// Its records that begin with `prefix`, in order.
    [[nodiscard]] std::vector<std::string> records(std::string_view prefix) const;
    /// A control line: it answers with a record, which this waits for.
    void say(std::string_view line, std::string_view answer);

    ChildProcess process;
};

/// The built bundle, copied to where the installer puts it, a path with spaces in it, noting the folders
/// made for it as the installer does.
Path installAddOn();
[[nodiscard]] Path installedAddOn();

/// The installed add-on, started as a user would start it.
class AddOn {
public:
    explicit AddOn(std::vector<std::string> arguments = {},
                   const ChildProcess::Environment& environment = {});

    [[nodiscard]] bool waitUntilLinked() const;

    ChildProcess process;
};

/// Where the card of a screen lies: the screen is a rectangle of the display, in pixels from its top left.
class CardOnScreen {
public:
    explicit CardOnScreen(QRect screen = {0, 0, 1280, 800});

    /// A point of the card, in the card's own points from its top left.
    [[nodiscard]] QPoint at(QPoint inCard) const { return origin_ + inCard; }
    [[nodiscard]] QRect frame() const { return {origin_, QSize(400, 222)}; }

    /// Whether the card is drawn there: its white transport symbols, which no desktop of the tests and no
    /// empty card window has.
    [[nodiscard]] bool isShown(const VirtualDisplay& display) const;

    static constexpr QPoint love{370, 32};
    static constexpr QPoint previous{101, 151};
    static constexpr QPoint playPause{200, 151};
    static constexpr QPoint next{297, 151};
    /// The two ends of the volume track.
    static constexpr QPoint volumeStart{46, 194};
    static constexpr QPoint volumeEnd{347, 194};

private:
    QPoint origin_;
};

/// When the add-on first logged a line containing `text`, in seconds; negative when it has not.
[[nodiscard]] double loggedAt(std::string_view text);

} // namespace lyrewave::test
