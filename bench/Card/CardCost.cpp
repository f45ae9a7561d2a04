// What a shown card costs in each of its situations: processor time, wake-ups that paint, and how much of
// the card they paint. Usage: card-cost [seconds per situation]. Runs off-screen at the screen scale that
// QT_SCALE_FACTOR gives.

#include "AddOnKit/Card/GlassCardView.h"
#include "AddOnKit/Card/PlayerView.h"
#include "Platform/Desktop/MainLoop/MainLoop.h"

#include <QApplication>
#include <QEventLoop>
#include <QPaintEvent>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include <cxxabi.h>
#include <sys/resource.h>

namespace {

using namespace lyrewave;

// The dynamic class of the object, without its namespaces: the demangled name is cut after its
// last "::", so "a::b::C" gives "C".
[[nodiscard]] std::string name(const QObject& object) {
    int status = 0;
    char* readable = abi::__cxa_demangle(typeid(object).name(), nullptr, nullptr, &status);
    std::string result = status == 0 ? readable : typeid(object).name();
    // The demangler allocates its result with malloc, hence free; on failure it is null, which
    // free accepts.
    std::free(readable);
    if (const auto colons = result.rfind("::"); colons != std::string::npos)
        result.erase(0, colons + 2);
    return result;
}

/// Counts paint events and the area that they cover, by the class of the widget painted.
class PaintCounter : public QObject {
public:
    // Installed on the application, this sees an event before the object it is meant for does.
    // Returning false lets the event go on, so that the widget still paints.
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            // The rectangle bounds the whole region to repaint, so scattered small updates count
            // as the area around them.
            const QRect area = static_cast<QPaintEvent*>(event)->rect();
            auto& [count, pixels] = painted[name(*object)];
            ++count;
            pixels += static_cast<double>(area.width()) * area.height();
        }
        return false;
    }

    std::map<std::string, std::pair<int, double>> painted;
};

// User and system time of the whole process, all threads together, so only the difference between
// two calls tells what a stretch of work cost.
[[nodiscard]] double processorSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](timeval time) {
        return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Delivers events for the given time, as timers and paints need a running event loop; main has no
// other.
void run(double seconds) {
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    const Subscription mainExecutor = attachMainExecutorToQt();
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10;
    const QDBusConnection noBus(QStringLiteral("none"));
    const ReducedMotion motion{Bus(noBus)};

    PlayerModel model([] { return Date::now(); });
    auto* view = new PlayerView(model, {}, motion);
    GlassCardView card(view, motion);
    card.showImmediately();
    card.show();

    const auto state = [](std::string title, XPCPlayerState playerState) {
        return LyrewavePlayerState{
            .track = XPCTrack{.title = std::move(title), .artist = "Artist", .duration = 300.0},
            .playerState = playerState,
            .playerType = XPCPlayerType::appleMusic,
            .playerPosition = 10,
            .timestamp = Date::now()};
    };
    const std::pair<const char*, LyrewavePlayerState> situations[] = {
        {"paused", state("A Title", XPCPlayerState::paused)},
        {"playing", state("A Title", XPCPlayerState::playing)},
        {"scrolling title, playing",
         state("A title far too long for the card, so that it has to scroll round", XPCPlayerState::playing)},
    };
    std::printf("%-26s %8s %8s  %s\n", "situation", "core %", "paints/s",
                "painted points per second, by widget");
    // The situations share one model and one card, so each starts from the state that the one
    // before it left.
    for (const auto& [name, situation] : situations) {
        (void)model.apply(situation);
        // Lets the change and its fades settle before measuring.
        run(1.0);
        // A fresh counter, installed only now, leaves out the paints of the settling second.
        PaintCounter counter;
        application.installEventFilter(&counter);
        const double start = processorSeconds();
        run(seconds);
        const double used = processorSeconds() - start;
        application.removeEventFilter(&counter);
        int paints = 0;
        std::string detail;
        for (const auto& [widget, figures] : counter.painted) {
            paints += figures.first;
            // Thirty paints of 100 x 20 points in 10 seconds come out as 60000 / 10 = 6000.
            detail += " " + widget + "=" + std::to_string(static_cast<long>(figures.second / seconds));
        }
        // Half a second of processor time in a 10-second window prints as 5.00; several busy
        // threads can exceed 100.
        std::printf("%-26s %8.2f %8.1f %s\n", name, 100 * used / seconds, paints / seconds, detail.c_str());
    }
    return 0;
}
