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
// success; a failure is one line on standard error and exit status 1, a wrong call one line and status 2.

#include "LyrewaveKit/Family/Notifications/DarwinNotificationCenter.h"
#include "LyrewaveKit/Widget/Library/WidgetManager.h"
#include "LyrewaveKit/Widget/Library/WidgetPackageHandler.h"
#include "Platform/Async/Spawn.h"
#include "Platform/Coding/Json.h"
#include "Platform/Desktop/MainLoop/MainLoop.h"
#include "Platform/Signals/SignalSource.h"
#include "tools/Arguments/ToolArguments.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace lyrewave;

constexpr tool::Usage usage{
    .name = "lyrewave-widgets",
    .text = "usage: lyrewave-widgets <operation> [arguments]\n"
            "  install <bundle folder>         validate and install; a new widget is switched on\n"
            "  list                            installed widgets, then broken folders\n"
            "  remove <identifier>             uninstall a widget, or remove a broken folder of that name\n"
            "  set <identifier> <key> <JSON value>\n"
            "  reset <identifier>              settings back to the widget's defaults\n"
            "  watch <notification>...         print each Darwin notification as it arrives\n"};

/// Refuses a call that names no known operation, or gives it the wrong arguments, before anything runs.
void check(const std::vector<std::string>& arguments) {
    if (arguments.empty())
        throw tool::MissingArguments();
    const std::map<std::string, std::pair<std::size_t, std::string_view>, std::less<>> operations{
        {"install", {1, "one bundle folder"}}, {"list", {0, "no arguments"}},
        {"remove", {1, "one identifier"}},     {"set", {3, "an identifier, a key and a JSON value"}},
        {"reset", {1, "one identifier"}},
    };
    const std::string& operation = arguments.front();
    const std::size_t given = arguments.size() - 1;
    if (operation == "watch") {
        if (given == 0)
            throw tool::ArgumentError("watch needs at least one notification name");
        return;
    }
    const auto found = operations.find(operation);
    if (found == operations.end())
        throw tool::ArgumentError("unknown operation " + tool::quoted(operation) + "; see --help");
    if (given != found->second.first)
        throw tool::ArgumentError(operation + " takes " + std::string(found->second.second));
    if (operation == "install") {
        std::error_code error;
        const auto status = std::filesystem::status(arguments[1], error);
        if (!std::filesystem::exists(status))
            throw tool::ArgumentError("no such folder: " + arguments[1]);
        if (!std::filesystem::is_directory(status))
            throw tool::ArgumentError("not a folder: " + arguments[1]);
    }
    if (operation == "set") {
        try {
            std::ignore = Json::parse(asBytes(arguments[3]));
        } catch (const JsonError& error) {
            throw tool::ArgumentError("the value is not JSON: " + std::string(error.what()));
        }
    }
}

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
    }
}

int widgets(int argc, char** argv, const std::vector<std::string>& arguments) {
    const QCoreApplication application(argc, argv);
    const Subscription drainsExecutor = attachMainExecutorToQt();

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

} // namespace

int main(int argc, char** argv) {
    return tool::run(usage, argc, argv, {}, [&](const tool::CommandLine& line) {
        check(line.operands());
        return widgets(argc, argv, line.operands());
    });
}
