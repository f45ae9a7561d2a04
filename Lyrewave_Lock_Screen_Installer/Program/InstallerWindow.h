#pragma once

#include "AddOnInstaller/Views/InstallerView.h"

#include <functional>

namespace lyrewave {

/// The installer's one window, of the content's fixed size. Closing it asks the program to end.
class InstallerWindow final : public QWidget {
public:
    InstallerWindow(InstallerModel& model, const QIcon& icon, std::function<void()> requestTermination);

    [[nodiscard]] InstallerView& view() const { return *view_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    InstallerView* view_;
    std::function<void()> requestTermination_;
};

} // namespace lyrewave
