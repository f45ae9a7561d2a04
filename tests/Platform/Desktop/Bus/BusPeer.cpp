// Another program of the session, for the bus tests. It takes one command a line on standard input, says
// "done <n>" after the n-th, prints what it hears, and ends when its input closes.

#include "Platform/Desktop/Bus/DarwinNotifications.h"
#include "Platform/Desktop/Bus/DistributedNotifications.h"
#include "Platform/Desktop/Bus/RunningPrograms.h"
#include "Platform/Desktop/MainLoop/LineInput.h"
#include "Platform/Desktop/MainLoop/MainLoop.h"
#include "Platform/Process/ProcessExitWatch.h"

#include <QCoreApplication>

#include <cstdio>
#include <string>
#include <vector>

namespace lyrewave {
namespace {

// Flushed line by line: standard output into a pipe is buffered in blocks, and the program at the
// other end would wait for text still held here.
void say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// Writes a space and key=value for each entry, for example ratio=0.250000, since std::to_string
// gives a double six decimals. Bool has its own branch, or it would print as 1 or 0.
std::string describe(const NotificationInfo& info) {
    std::string text;
    for (const auto& [key, value] : info) {
        text += ' ' + key + '=';
        std::visit(
            [&]<class T>(const T& content) {
                if constexpr (std::same_as<T, std::string>)
                    text += '"' + content + '"';
                else if constexpr (std::same_as<T, bool>)
                    text += content ? "true" : "false";
                else
                    text += std::to_string(content);
            },
            value);
    }
    return text;
}

class Peer {
public:
    void run(const std::string& line) {
        // Splits at the first space: "watch 123" gives "watch" and "123". Without a space find()
        // returns npos, so the whole line is the verb and the argument is empty.
        const std::string verb = line.substr(0, line.find(' '));
        const std::string argument = line.contains(' ') ? line.substr(line.find(' ') + 1) : "";
        if (verb == "observe")
            kept_.push_back(
                DarwinNotifications::observe(argument, [argument] { say("darwin " + argument); }));
        else if (verb == "observe-distributed")
            kept_.push_back(
                DistributedNotifications::observe(argument, [argument](const NotificationInfo& info) {
                    say("distributed " + argument + describe(info));
                }));
        else if (verb == "post")
            DarwinNotifications::post(argument);
        else if (verb == "post-distributed")
            DistributedNotifications::post(
                argument,
                {{"connected", true}, {"count", std::int64_t{-7}}, {"ratio", 0.25}, {"version", "1.2.3"}});
        else if (verb == "publish")
            kept_.push_back(RunningPrograms::publish(argument, [this] {
                // Ends its own publication, as a program that quits does.
                kept_.clear();
                // Clearing kept_ also ends the subscription that this callback belongs to, so
                // nothing from here on uses its captures.
                say("terminating");
                QCoreApplication::exit(0);
            }));
        else if (verb == "list") {
            std::string pids = "programs";
            for (const RunningProgram& program : RunningPrograms::list(argument))
                pids += ' ' + std::to_string(program.pid);
            say(pids);
        } else if (verb == "watch") {
            auto result = ProcessExitWatch::watch(std::stoi(argument), mainExecutor(),
                                                  [](pid_t pid) { say("exited " + std::to_string(pid)); });
            // Only a result that holds a watch is kept; with any other the command still counts as
            // done.
            if (auto* watch = std::get_if<ProcessExitWatch>(&result))
                watches_.push_back(std::move(*watch));
        }
        // Comes after the command's own output, so whoever reads this line already has, say, the
        // answer to "list". An unknown verb gets it too.
        say("done " + std::to_string(++count_));
    }

private:
    // Kept because an observation or publication ends with its Subscription.
    std::vector<Subscription> kept_;
    std::vector<ProcessExitWatch> watches_;
    int count_ = 0;
};

} // namespace
} // namespace lyrewave

int main(int argc, char** argv) {
    using namespace lyrewave;

    const QCoreApplication application(argc, argv);
    const Subscription mainLoop = attachMainExecutorToQt();
    Peer peer;
    // Declared after peer and so destroyed before it, as its callback refers to peer. The end of
    // input makes exec() return 0.
    const LineInput input([&peer](const std::string& line) { peer.run(line); },
                          [] { QCoreApplication::exit(0); });
    return QCoreApplication::exec();
}
