#include "LyrewaveKit/Player/VolumeWriter/VolumeWriter.h"

#include "Platform/Async/Spawn.h"

#include <algorithm>

namespace lyrewave {

std::shared_ptr<VolumeWriter> VolumeWriter::make(Write write, Read read, Clock& clock) {
    return std::shared_ptr<VolumeWriter>(new VolumeWriter(std::move(write), std::move(read), clock));
}

VolumeWriter::VolumeWriter(Write write, Read read, Clock& clock)
    : SerialActor("pl.brindlemoss.Lyrewave.VolumeWriter"),
      write_(std::move(write)),
      read_(std::move(read)),
      clock_(clock) {}

void VolumeWriter::set(std::int64_t volume) {
    // One step on the actor, over at once: nothing of it is left to own.
    std::ignore = spawnOnActor([this, volume] {
        pending_ = std::clamp<std::int64_t>(volume, 0, 100);
        if (std::exchange(isDraining_, true))
            return;
        // Not the caller's: it holds the writer, and nobody can cancel it.
        drain_ = spawnOnActor([this] { return drain(); });
    });
}

Task<> VolumeWriter::settle() {
    const Continuation<> settled;
    co_await enlist(settled);
    // On the caller's executor, as the drain's end resumes it.
    co_await settled;
}

Task<> VolumeWriter::enlist(Continuation<> settled) {
    co_await hop();
    if (isDraining_)
        settlers_.push_back(settled);
    else
        settled.resume();
}

Task<> VolumeWriter::drain() {
    while (pending_) {
        const std::int64_t value = *std::exchange(pending_, std::nullopt);
        co_await write_(value);
        if (pending_)
            continue;
        int rewrites = 0;
        std::int64_t reported = co_await read_();
        while (reported != value && reported != value - 1) {
            if (pending_)
                break;
            try {
                co_await clock_.sleep(rewritePause);
            } catch (const CancellationError&) {
                // A pause cut short counts as complete.
            }
            if (pending_)
                break;
            co_await write_(value);
            ++rewrites;
            if (rewrites >= maxRewrites || pending_)
                break;
            reported = co_await read_();
        }
    }
    finish();
}

void VolumeWriter::finish() {
    isDraining_ = false;
    for (const Continuation<>& settler : std::exchange(settlers_, {}))
        settler.resume();
}

} // namespace lyrewave
