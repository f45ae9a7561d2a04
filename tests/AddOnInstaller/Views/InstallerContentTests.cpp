/*
 * Renders the installer's window content for each state and checks texts, buttons, geometry and
 * the actions that keys and clicks set off. A recorder stands behind the action callbacks and
 * notes which ran, in order. Each content is shown and its events are processed before anything is
 * measured, since the layout isn't settled until then. The tests also save pictures of what they
 * rendered to the screenshots folder.
 */
#include "AddOnInstaller/Views/InstallerContent.h"
#include "AddOnInstaller/Views/InstallerIcon.h"
#include "tests/support/Sandbox.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QTest>
#include <gmock/gmock.h>

namespace lyrewave::test {
namespace {

using namespace InstallerStates;
using testing::ElementsAre;

/// Records which action ran.
struct Recorder {
    // The callbacks capture `this`, so a recorder must stay where it is and outlive the content
    // that uses its actions.
    std::vector<std::string> ran;
    InstallerActions actions{
        .install = [this] { ran.emplace_back("install"); },
        .tryAgain = [this] { ran.emplace_back("tryAgain"); },
        .openAppStore = [this] { ran.emplace_back("openAppStore"); },
        .finish = [this] { ran.emplace_back("finish"); },
        .quit = [this] { ran.emplace_back("quit"); },
    };
};

// The non-empty labels in the order `findChildren` returns them, which the expected lists follow.
// Labels without text, such as one that only holds a picture, are left out.
std::vector<std::string> texts(const QWidget& content) {
    std::vector<std::string> found;
    for (const QLabel* label : content.findChildren<QLabel*>())
        if (!label->text().isEmpty())
            found.push_back(label->text().toStdString());
    return found;
}

struct Button {
    std::string label;
    bool isEnabled;
    bool operator==(const Button&) const = default;
};

// Quit comes first, then the primary button. Either getter may return null, as in the done state,
// which shows a single button.
std::vector<Button> buttons(const InstallerContent& content) {
    std::vector<Button> found;
    for (const QPushButton* button : {content.quitButton(), content.primaryButton()})
        if (button)
            found.push_back({button->text().toStdString(), button->isEnabled()});
    return found;
}

// Two lines more than the message area shows, with curly quotes and a path with a space in it.
const std::string sixLines =
    "Couldn't copy “/home/a b/x”: No space left on device\nline 2\nline 3\nline 4\nline 5\nline 6";

TEST(InstallerContent, ShowsEachStatesTextsAndButtons) {
    struct Case {
        std::string_view name;
        InstallerState state;
        std::vector<std::string> texts;
        std::vector<Button> buttons;
        // The action that Return must run; empty where the primary button is disabled and Return
        // must do nothing.
        std::string primaryRuns;
    };
    const Case cases[] = {
        {"checking", Checking{}, {"Lyrewave Lock Screen"}, {{"Quit", true}, {"Install", false}}, ""},
        {"needs-lyrewave",
         NeedsLyrewave{},
         {"Lyrewave Lock Screen", "Lyrewave isn't installed", "Get it from the App Store first."},
         {{"Quit", true}, {"Open App Store", true}},
         "openAppStore"},
        {"needs-newer-lyrewave",
         NeedsNewerLyrewave{"3.9"},
         {"Lyrewave Lock Screen", "Update Lyrewave", "This add-on needs Lyrewave 4.2 or later."},
         {{"Quit", true}, {"Open App Store", true}},
         "openAppStore"},
        {"ready-to-install",
         ReadyToInstall{},
         {"Lyrewave Lock Screen", "Ready to install", "Shows what's playing on your Mac's lock screen."},
         {{"Quit", true}, {"Install", true}},
         "install"},
        {"installing",
         Installing{},
         {"Lyrewave Lock Screen", "Installing…"},
         {{"Quit", true}, {"Install", false}},
         ""},
        {"done",
         Done{},
         {"Lyrewave Lock Screen", "Installed",
          "Click Done, then turn on the player in Lyrewave Settings → Lock Screen."},
         {{"Done", true}},
         "finish"},
        {"failed",
         Failed{sixLines},
         {"Lyrewave Lock Screen", "Installation failed", sixLines},
         {{"Quit", true}, {"Try Again", true}},
         "tryAgain"},
    };
    const Path screenshots = built("screenshots");
    std::filesystem::create_directories(screenshots);
    for (const Case& example : cases) {
        Recorder recorder;
        InstallerContent content(example.state, installerIcon(), recorder.actions);
        content.show();
        // Lets the layout run, without which sizes and positions below would not be final.
        QApplication::processEvents();

        EXPECT_EQ(content.size(), QSize(480, 240)) << example.name;
        EXPECT_EQ(texts(content), example.texts) << example.name;
        EXPECT_EQ(buttons(content), example.buttons) << example.name;
        EXPECT_EQ(content.findChildren<QProgressBar*>().size(), example.name == "installing" ? 1U : 0U);

        // Nothing is cut off: every text has the height its lines need, a six-line failure shows exactly
        // four whole lines, and all lies inside the side margins and the window, a content taller than
        // the margins allow taking from the top and bottom margins alike.
        for (const QLabel* label : content.findChildren<QLabel*>()) {
            if (label->text().isEmpty())
                continue;
            // The long failure is the one text allowed to be taller than its label, and its height
            // must be a whole number of lines so that none is cut through.
            if (label->text().toStdString() == sixLines)
                EXPECT_EQ(label->height(), 4 * label->fontMetrics().lineSpacing()) << "four whole lines";
            else
                EXPECT_LE(label->heightForWidth(label->width()), label->height())
                    << example.name << ": " << label->text().toStdString();
        }
        // Starts as a null rectangle, which a union ignores, and grows to enclose every visible
        // child.
        QRect used;
        for (const QWidget* child : content.findChildren<QWidget*>())
            if (child->isVisible())
                used |= child->geometry();
        // 24 px margins on both sides of a 480 px width leave 432. Top and bottom are only held to
        // the window here, as tall content may reach into those margins.
        EXPECT_TRUE(QRect(24, 0, 432, 240).contains(used)) << example.name;
        // `QRect::bottom()` is the last row inside, hence the + 1. Content from 60 to 180 gives 24
        // above and 240 - 216 = 24 below; content from 20 to 220 gives 20 and 20. One pixel of
        // difference is allowed for odd heights.
        const int top = std::min(used.top(), 24);
        EXPECT_LE(std::abs(top - (240 - std::max(used.bottom() + 1, 216))), 1) << example.name;

        // Return runs the primary action only where it is enabled; Quit runs quit.
        QTest::keyClick(&content, Qt::Key_Return);
        QApplication::processEvents();
        if (content.quitButton())
            content.quitButton()->click();
        // The primary action comes first because Return was pressed before Quit was clicked.
        std::vector<std::string> expected;
        if (!example.primaryRuns.empty())
            expected.push_back(example.primaryRuns);
        if (content.quitButton())
            expected.emplace_back("quit");
        EXPECT_EQ(recorder.ran, expected) << example.name;

        const Path file = screenshots / ("installer-" + std::string(example.name) + ".png");
        EXPECT_TRUE(content.grab().save(QString::fromStdString(file.string()))) << file;
    }
}

// The 600 letters have no space to break at, so wrapping between words alone would run past the
// margin.
TEST(InstallerContent, KeepsItsSizeAndWrapsALongMessageInsideTheArea) {
    Recorder recorder;
    InstallerContent content(Failed{std::string(600, 'x') + " " + std::string(300, 'y')}, installerIcon(),
                             recorder.actions);
    content.show();
    QApplication::processEvents();
    EXPECT_EQ(content.size(), QSize(480, 240));
    // `QRect::right()` is the last column inside the label, so it may not go beyond the margin
    // that starts at 456.
    for (const QLabel* label : content.findChildren<QLabel*>())
        EXPECT_LE(label->geometry().right(), 480 - 24);
}

// Text must take its colour from the application's palette: near-white WindowText has a lightness
// of about 243, well over the 150 asked for, where dark text would fall short.
TEST(InstallerContent, FollowsADarkTheme) {
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x24, 0x24, 0x28));
    dark.setColor(QPalette::WindowText, QColor(0xF2, 0xF2, 0xF4));
    dark.setColor(QPalette::Button, QColor(0x3A, 0x3A, 0x40));
    dark.setColor(QPalette::ButtonText, QColor(0xF2, 0xF2, 0xF4));
    // The palette belongs to the whole application, so it is saved here and put back at the end.
    // The checks between are expectations, not assertions, so a failed one doesn't skip that.
    const QPalette before = QApplication::palette();
    QApplication::setPalette(dark);

    Recorder recorder;
    InstallerContent content(ReadyToInstall{}, installerIcon(), recorder.actions);
    content.show();
    QApplication::processEvents();
    for (const QLabel* label : content.findChildren<QLabel*>())
        if (!label->text().isEmpty())
            EXPECT_GT(label->palette().color(QPalette::WindowText).lightness(), 150)
                << label->text().toStdString();
    // Created here as well, so that this test can run without the one that saves the other
    // pictures.
    std::filesystem::create_directories(built("screenshots"));
    const Path file = built("screenshots") / "installer-ready-to-install-dark.png";
    EXPECT_TRUE(content.grab().save(QString::fromStdString(file.string())));
    QApplication::setPalette(before);
}

} // namespace
} // namespace lyrewave::test
