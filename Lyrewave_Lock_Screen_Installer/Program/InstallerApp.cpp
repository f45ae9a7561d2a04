#include "InstallerApp.h"

#include <QApplication>

namespace lyrewave {

InstallerApp::InstallerApp(const QIcon& icon)
    : window_(delegate_.model(), icon, [this] { delegate_.requestTermination(); }) {}

int InstallerApp::run() {
    window_.show();
    delegate_.didFinishLaunching();
    return QApplication::exec();
}

} // namespace lyrewave
