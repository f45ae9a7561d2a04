/*
 * Connects the installer's model to its page. The buttons call the model, the model reports its
 * state, and each reported state replaces the whole page. The actions hold the model by reference,
 * so it must outlive the view.
 */
#include "AddOnInstaller/Views/InstallerView.h"

#include <QApplication>
#include <QBoxLayout>

namespace lyrewave {

InstallerView::InstallerView(InstallerModel& model, QIcon icon, QWidget* parent)
    : QWidget(parent),
      icon_(std::move(icon)),
      actions_{
          .install = [&model] { (void)model.install(); },
          .tryAgain = [&model] { model.check(); },
          .openAppStore = [&model] { model.openAppStore(); },
          .finish = [&model] { model.finish(); },
          .quit = [&model] { model.quit(); },
      } {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    show(model.state().get());
    watching_ = model.state().observe([this](const InstallerState& state) { show(state); });
}

QString InstallerView::windowTitle() {
    return installerText("Lyrewave Lock Screen");
}

void InstallerView::show(const InstallerState& state) {
    // Read before the old page is hidden, because hiding a widget takes the focus away from it.
    const bool hadFocus = content_ && content_->isAncestorOf(QApplication::focusWidget());
    if (content_) {
        content_->hide();
        // Deleted later, not here: the state may have changed inside a click on one of this page's
        // own buttons, whose handler is still running.
        content_->deleteLater();
    }
    content_ = new InstallerContent(state, icon_, actions_, this);
    layout()->addWidget(content_);
    QPushButton* start =
        content_->primaryButton()->isEnabled() ? content_->primaryButton() : content_->quitButton();
    // Takes the keyboard only if the page had it or the window is active.
    if (start && (hadFocus || isActiveWindow()))
        start->setFocus(Qt::OtherFocusReason);
}

} // namespace lyrewave
