// lyrewave-widgets: the widget library from a shell.
//
//   lyrewave-widgets install <bundle folder>      validate and install; a new widget is switched on
//   lyrewave-widgets list                         installed widgets, then broken folders
//   lyrewave-widgets remove <identifier>          uninstall a widget, or remove a broken folder of that name
//   lyrewave-widgets set <identifier> <key> <JSON value>
//   lyrewave-widgets reset <identifier>           settings back to the widget's defaults
//   lyrewave-widgets watch <notification>...      print each Darwin notification as it arrives
//
// It works on the user's widgets folder and shared settings, as the main app does, and exits 0 on
// success; a failure is one line on standard error and exit status 1.

#include "LyrewaveKit/Family/Notifications/DarwinNotificationCenter.h"
#include "LyrewaveKit/Widget/Library/WidgetManager.h"
#include "LyrewaveKit/Widget/Library/WidgetPackageHandler.h"
#include "Platform/Async/Spawn.h"
#include "Platform/Desktop/MainLoop/MainLoop.h"
#include "Platform/Signals/SignalSource.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace lyrewave;

void print(const std::string& line) {
    std::fputs((line + '\n').c_str(), stdout);
    std::fflush(stdout);
}

Task<WidgetPackage> installed(std::string id) {
    co_await WidgetManager::shared().loadWidgets(false);
    for (const WidgetPackage& widget : WidgetManager::shared().installedWidgets().get())
        if (widget.manifest.id == id)
            co_return widget;
    throw std::runtime_error("Widget not installed: " + id);
}

Task<> run(std::vector<std::string> arguments) {
    WidgetManager& manager = WidgetManager::shared();
    const std::string& command = arguments.at(0);
    if (command == "install" && arguments.size() == 2) {
        co_await manager.install(arguments[1]);
        print("installed");
    } else if (command == "list" && arguments.size() == 1) {
        co_await manager.loadWidgets(false);
        for (const WidgetPackage& widget : manager.installedWidgets().get())
            print(widget.manifest.id + '\t' + widget.manifest.version + '\t' + widget.manifest.name + '\t' +
                  (manager.isActive(widget) ? "active" : "inactive"));
        for (const BrokenWidget& broken : manager.brokenWidgets().get())
            print("broken\t" + broken.url.filename().string() + '\t' + broken.reason);
    } else if (command == "remove" && arguments.size() == 2) {
        co_await manager.loadWidgets(false);
        for (const BrokenWidget& broken : manager.brokenWidgets().get())
            if (broken.url.filename() == arguments[1]) {
                co_await WidgetPackageHandler::shared().removeBroken(broken.url);
                print("removed");
                co_return;
            }
        co_await manager.uninstall(co_await installed(arguments[1]));
        print("removed");
    } else if (command == "set" && arguments.size() == 4) {
        const WidgetPackage widget = co_await installed(arguments[1]);
        const Bytes value(arguments[3].begin(), arguments[3].end());
        co_await manager.updateSetting(arguments[2], WidgetSettingValue::fromJsonValue(Json::parse(value)),
                                       widget);
        print("set");
    } else if (command == "reset" && arguments.size() == 2) {
        co_await manager.resetSettings(co_await installed(arguments[1]));
        print("reset");
    } else {
        throw std::invalid_argument("usage: lyrewave-widgets install <folder> | list | remove <id> | "
                                    "set <id> <key> <value> | reset <id> | watch <name>...");
    }
}

} // namespace

int main(int argc, char** argv) {
    const QCoreApplication application(argc, argv);
    const Subscription drainsExecutor = attachMainExecutorToQt();
    std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.empty())
        arguments.emplace_back();

    if (arguments[0] == "watch") {
        std::vector<DarwinNotificationObserver> observers;
        for (std::size_t index = 1; index < arguments.size(); ++index)
            observers.push_back(DarwinNotificationCenter::shared().addObserver(
                arguments[index], [name = arguments[index]] { print(name); }));
        const auto quit = [] {
            QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                                      Qt::QueuedConnection);
        };
        const SignalSource terminate(SIGTERM, quit);
        const SignalSource interrupt(SIGINT, quit);
        print("watching");
        return QCoreApplication::exec();
    }

    int status = EXIT_SUCCESS;
    const auto task = spawn(mainExecutor(), [&]() -> Task<> {
        try {
            co_await run(arguments);
        } catch (const std::exception& failure) {
            std::fputs(("error: " + std::string(failure.what()) + '\n').c_str(), stderr);
            status = EXIT_FAILURE;
        }
        QCoreApplication::quit();
    });
    QCoreApplication::exec();
    return status;
}
