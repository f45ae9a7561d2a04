#include "AddOnKit/Presentation/MusicFeed.h"

#include "Platform/Async/Executor.h"

namespace lyrewave {

MusicFeed::MusicFeed(const Observable<bool>& isVisible, PresentationDriver& driver)
    : isVisible_(isVisible),
      driver_(driver),
      following_(isVisible.follow(
          lifetime_.guard([this](bool hasMusic) { driver_.handle(PresentationEvents::Music{hasMusic}); }))) {}

void MusicFeed::quit() {
    driver_.handle(PresentationEvents::LyrewaveQuit{});
    // Runs once this turn is over and reads the visibility as it then stands; the driver ignores a repeat.
    mainExecutor()->post(
        lifetime_.guard([this] { driver_.handle(PresentationEvents::Music{isVisible_.get()}); }));
}

} // namespace lyrewave
