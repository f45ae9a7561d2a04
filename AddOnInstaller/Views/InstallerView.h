#pragma once

#include "AddOnInstaller/Model/InstallerModel.h"
#include "AddOnInstaller/Views/InstallerContent.h"

#include <QPointer>

namespace lyrewave {

/// The installer window's content, bound to the one model: it shows the model's state, made anew at
/// every change, and its buttons call the model.
class InstallerView final : public QWidget {
public:
    InstallerView(InstallerModel& model, QIcon icon, QWidget* parent = nullptr);

    /// The window's title.
    [[nodiscard]] static QString windowTitle();

    [[nodiscard]] InstallerContent* content() const { return content_; }

private:
    void show(const InstallerState& state);

    QIcon icon_;
    InstallerActions actions_;
    QPointer<InstallerContent> content_;
    Subscription watching_;
};

} // namespace lyrewave
