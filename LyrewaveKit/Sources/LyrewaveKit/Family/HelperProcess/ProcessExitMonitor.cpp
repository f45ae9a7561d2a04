/*
 * Passes the request to the platform's exit watch and translates its three possible results into
 * this class's own types.
 */
#include "LyrewaveKit/Family/HelperProcess/ProcessExitMonitor.h"

#include "Platform/Base/Overloaded.h"

namespace lyrewave {

ProcessExitMonitor::WatchResult ProcessExitMonitor::watch(pid_t pid, ExecutorPtr queue,
                                                          std::function<void(pid_t)> onExit) {
    auto result = ProcessExitWatch::watch(pid, std::move(queue), std::move(onExit));
    return std::visit(Overloaded{
                          [](ProcessExitWatch& watch) -> WatchResult {
                              // Moving the watch into the monitor ties its life to the object that
                              // the caller receives; dropping that object ends the watch.
                              return Watching{ProcessExitMonitor(std::move(watch))};
                          },
                          [](ProcessExitWatch::AlreadyExited) -> WatchResult { return AlreadyExited{}; },
                          [](ProcessExitWatch::Failed failed) -> WatchResult { return Failed{failed.error}; },
                      },
                      result);
}

} // namespace lyrewave
