#include "InstallerWindow.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QShortcut>

namespace lyrewave {

InstallerWindow::InstallerWindow(InstallerModel& model, const QIcon& icon,
                                 std::function<void()> requestTermination)
    : view_(new InstallerView(model, icon, this)), requestTermination_(std::move(requestTermination)) {
    setWindowTitle(InstallerView::windowTitle());
    setWindowIcon(icon);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The application's Quit command.
    auto* quit = new QShortcut(QKeySequence::Quit, this);
    QObject::connect(quit, &QShortcut::activated, this, [this] { requestTermination_(); });
}

void InstallerWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    requestTermination_();
}

} // namespace lyrewave
