#pragma once

#include "AddOnInstaller/Model/InstallerState.h"
#include "AddOnInstaller/Views/InstallerActions.h"

#include <QIcon>
#include <QPushButton>
#include <QWidget>

namespace lyrewave {

/// The installer window's content for one state: the header with the icon and the add-on's name, a title
/// and a line of explanation (or progress), Quit on the left and the state's one action on the right.
/// It draws from its arguments alone and is made anew for every state. Exactly 480 x 240.
///
/// The primary button is the default button: Return and Enter run it wherever the focus is, and do
/// nothing while it is disabled.
class InstallerContent final : public QWidget {
public:
    InstallerContent(const InstallerState& state, const QIcon& icon, const InstallerActions& actions,
                     QWidget* parent = nullptr);

    /// The button that the keyboard starts on.
    [[nodiscard]] QPushButton* primaryButton() const { return primary_; }
    [[nodiscard]] QPushButton* quitButton() const { return quit_; }

private:
    QPushButton* primary_ = nullptr;
    QPushButton* quit_ = nullptr;
};

/// The installer's texts, through Qt's translation; each key is the English text.
[[nodiscard]] QString installerText(const char* key);

} // namespace lyrewave
