#include "LyrewaveKit/Player/VolumeWriter/VolumeWriter.h"

#include "Platform/Async/Spawn.h"

#include <algorithm>

namespace lyrewave {

std::shared_ptr<VolumeWriter> VolumeWriter::make(Write write, Read read, Clock& clock) {
    return std::shared_ptr<VolumeWriter>(new VolumeWriter(std::move(write), std::move(read), clock));
}

VolumeWriter::VolumeWriter(Write write, Read read, Clock& clock)
    : write_(std::move(write)),
      read_(std::move(read)),
      clock_(clock),
      executor_(makeSerialExecutor("pl.brindlemoss.Lyrewave.VolumeWriter")) {}

void VolumeWriter::set(std::int64_t volume) {
    executor_->post([self = shared_from_this(), volume] {
        self->pending_ = std::clamp<std::int64_t>(volume, 0, 100);
        if (std::exchange(self->isDraining_, true))
            return;
        // The drain keeps the writer alive; it cannot be cancelled from outside.
        std::ignore = spawn(self->executor_, [self] { return self->drain(); });
    });
}

Task<> VolumeWriter::settle() {
    const auto self = shared_from_this();
    const Continuation<> settled;
    co_await runOn(executor_, [self, settled] {
        if (self->isDraining_)
            self->settlers_.push_back(settled);
        else
            settled.resume();
    });
    co_await settled;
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
