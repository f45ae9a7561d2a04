/*
 * Builds the fixed-size page that the installer window shows for one state. The constructor lays
 * out a header, a message area and a button row from top to bottom; one visitor over the state
 * fills the message area and another picks the label, action and enabled flag of the primary
 * button. Once everything is in place, the heights are fitted to the frame and the Return and
 * Enter shortcuts are tied to the primary button. Nothing here follows a later state, so a new
 * state needs a new object.
 */
#include "AddOnInstaller/Views/InstallerContent.h"

#include "AddOnInstaller/Views/Spinner.h"
#include "Platform/Base/Overloaded.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QShortcut>

namespace lyrewave {
namespace {

constexpr int contentWidth = 480;
constexpr int contentHeight = 240;
constexpr int margin = 24;
constexpr int maximumFailureLines = 4;
constexpr const char* failureMessageName = "failureMessage";

/// Gives a failure message the whole lines it needs, four at most (a longer one is cut after its
/// fourth), and lets content that is taller than the margins allow grow into the top and bottom margins
/// alike, centred in the fixed frame, instead of squeezing a text.
void fitToFrame(QWidget& content) {
    QLayout& layout = *content.layout();
    if (auto* text = content.findChild<QLabel*>(failureMessageName)) {
        // Rounds the wrapped height up to whole lines, so that no line is cut through its middle.
        // With a line spacing of 16 and a needed height of 50, (50 + 15) / 16 gives 4 lines and a
        // height of 64; a needed height of 100 gives 7, which is held at 4. The lower bound keeps
        // one line even when the text needs none.
        const int line = text->fontMetrics().lineSpacing();
        const int needed = text->heightForWidth(contentWidth - 2 * margin);
        const int lines = std::clamp((needed + line - 1) / line, 1, maximumFailureLines);
        text->setFixedHeight(lines * line);
    }
    // The layout's height includes its margins, so they are taken off first. 192 pixels fit
    // between margins of 24; content of 210 gets (240 - 210) / 2 = 15 above and below, and content
    // of 240 or more gets none. The message's height must be fixed before this, because it is part
    // of the sum.
    const int natural = layout.heightForWidth(contentWidth) - 2 * margin;
    if (natural > contentHeight - 2 * margin) {
        const int vertical = std::max(0, (contentHeight - natural) / 2);
        layout.setContentsMargins(margin, vertical, margin, vertical);
    }
    // Applies the new heights and margins at once instead of at the next layout pass.
    layout.activate();
}

/// The desktop's typeface at one of the window's sizes, which are in logical pixels.
QFont styled(const QWidget& widget, int pixelSize, QFont::Weight weight) {
    QFont font = widget.font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

// The parent owns the label and also lends it its typeface. Plain text keeps Qt from guessing that
// a string is rich text.
QLabel* title(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(styled(*parent, 15, QFont::DemiBold));
    return label;
}

/// Secondary text: the window text, lighter, so that it follows a light or a dark theme.
QLabel* message(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(styled(*parent, 13, QFont::Normal));
    QPalette palette = label->palette();
    QColor colour = palette.color(QPalette::WindowText);
    colour.setAlphaF(0.68F);
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

// The primary button as one state wants it. The action points into the InstallerActions given to
// primaryFor, so it is valid only as long as that object.
struct Primary {
    const char* label;
    const std::function<void()>* action;
    bool isEnabled;
};

// The visitor has no catch-all case, so a state added to the variant does not compile until it
// gets a button here. Checking and Installing keep a disabled Install, so the row never lacks its
// primary button.
Primary primaryFor(const InstallerState& state, const InstallerActions& actions) {
    using namespace InstallerStates;
    return std::visit(
        Overloaded{
            [&](const Checking&) { return Primary{"Install", &actions.install, false}; },
            [&](const NeedsLyrewave&) { return Primary{"Open App Store", &actions.openAppStore, true}; },
            [&](const NeedsNewerLyrewave&) { return Primary{"Open App Store", &actions.openAppStore, true}; },
            [&](const ReadyToInstall&) { return Primary{"Install", &actions.install, true}; },
            [&](const Installing&) { return Primary{"Install", &actions.install, false}; },
            [&](const Done&) { return Primary{"Done", &actions.finish, true}; },
            [&](const Failed&) { return Primary{"Try Again", &actions.tryAgain, true}; },
        },
        state);
}

void fillMessageArea(QVBoxLayout& area, const InstallerState& state, QWidget* parent) {
    using namespace InstallerStates;
    const auto addPair = [&](const char* heading, const char* explanation) {
        area.addWidget(title(installerText(heading), parent));
        area.addWidget(message(installerText(explanation), parent));
    };
    std::visit(
        Overloaded{
            [&](const Checking&) { area.addWidget(new Spinner(parent), 0, Qt::AlignLeft | Qt::AlignTop); },
            [&](const NeedsLyrewave&) {
                addPair("Lyrewave isn't installed", "Get it from the App Store first.");
            },
            [&](const NeedsNewerLyrewave&) {
                addPair("Update Lyrewave", "This add-on needs Lyrewave 4.2 or later.");
            },
            [&](const ReadyToInstall&) {
                addPair("Ready to install", "Shows what's playing on your Mac's lock screen.");
            },
            [&](const Installing&) {
                area.addWidget(title(installerText("Installing…"), parent));
                area.addSpacing(4);
                auto* bar = new QProgressBar(parent);
                // A minimum and maximum of 0 make Qt show a busy bar, which claims no amount of
                // progress.
                bar->setRange(0, 0);
                bar->setTextVisible(false);
                bar->setAccessibleName(installerText("Installing…"));
                area.addWidget(bar);
            },
            [&](const Done&) {
                addPair("Installed",
                        "Click Done, then turn on the player in Lyrewave Settings → Lock Screen.");
            },
            [&](const Failed& failed) {
                area.addWidget(title(installerText("Installation failed"), parent));
                // Shown as it comes: never translated, never read as markup.
                QLabel* text = message(QString::fromStdString(failed.message), parent);
                text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
                // fitToFrame finds the label by this name; without it the message would get no
                // line limit.
                text->setObjectName(failureMessageName);
                text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
                area.addWidget(text);
            },
        },
        state);
}

} // namespace

QString installerText(const char* key) {
    return QCoreApplication::translate("AddOnKit_AddOnInstaller", key);
}

InstallerContent::InstallerContent(const InstallerState& state, const QIcon& icon,
                                   const InstallerActions& actions, QWidget* parent)
    : QWidget(parent) {
    setFixedSize(contentWidth, contentHeight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(0);

    auto* header = new QHBoxLayout();
    header->setSpacing(14);
    auto* picture = new QLabel(this);
    picture->setPixmap(icon.pixmap(QSize(64, 64), devicePixelRatioF()));
    picture->setFixedSize(64, 64);
    picture->setScaledContents(true);
    header->addWidget(picture);
    QLabel* name = title(installerText("Lyrewave Lock Screen"), this);
    name->setFont(styled(*this, 17, QFont::DemiBold));
    header->addWidget(name, 1);
    layout->addLayout(header);

    layout->addSpacing(20);
    auto* area = new QVBoxLayout();
    area->setSpacing(8);
    fillMessageArea(*area, state, this);
    area->addStretch(1);
    layout->addLayout(area, 1);

    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(12);
    // In the Done state quit_ stays null, so callers of quitButton() must allow for that.
    if (!std::holds_alternative<InstallerStates::Done>(state)) {
        quit_ = new QPushButton(installerText("Quit"), this);
        // Keeps Quit from becoming the default button of a dialog when it gets the focus.
        quit_->setAutoDefault(false);
        QObject::connect(quit_, &QPushButton::clicked, this, [quit = actions.quit] { quit(); });
        buttons->addWidget(quit_);
    }
    buttons->addStretch(1);
    const Primary chosen = primaryFor(state, actions);
    primary_ = new QPushButton(installerText(chosen.label), this);
    // At least 80 wide, and room beside a longer label.
    primary_->setMinimumWidth(std::max(80, primary_->sizeHint().width() + 16));
    primary_->setDefault(true);
    primary_->setEnabled(chosen.isEnabled);
    // The function itself is copied into the connection, so the button does not depend on the
    // caller's actions outliving the constructor.
    QObject::connect(primary_, &QPushButton::clicked, this, [action = *chosen.action] { action(); });
    buttons->addWidget(primary_);
    layout->addLayout(buttons);

    // Must follow the last addition to the layout, since it measures the complete content.
    fitToFrame(*this);

    // Qt tells the main Return key from the keypad's Enter, so each needs its own shortcut. A
    // QShortcut covers its whole window by default, which is why the focus can be elsewhere.
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
        auto* shortcut = new QShortcut(key, this);
        QObject::connect(shortcut, &QShortcut::activated, primary_, [button = primary_] {
            if (button->isEnabled())
                button->click();
        });
    }
}

} // namespace lyrewave
