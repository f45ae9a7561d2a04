#pragma once

#include "Platform/Async/Clock.h"
#include "Platform/Async/Continuation.h"
#include "Platform/Async/SerialActor.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace lyrewave {

/// Writes volumes to a player one at a time: a request that arrives while a write is under way replaces any
/// older one that waits, and each written value is read back and written again, up to three times, while
/// the player reports another (one less counts as the same). A serial actor; safe from any thread.
class VolumeWriter : public SerialActor<VolumeWriter> {
public:
    using Write = std::function<Task<>(std::int64_t)>;
    using Read = std::function<Task<std::int64_t>()>;

    static constexpr int maxRewrites = 3;
    static constexpr Duration rewritePause = 40ms;

    [[nodiscard]] static std::shared_ptr<VolumeWriter> make(Write write, Read read,
                                                            Clock& clock = continuousClock());

    /// Clamps to 0 to 100, and starts writing unless a drain runs already, which then takes the value.
    void set(std::int64_t volume);
    /// Returns once nothing is left to write.
    [[nodiscard]] Task<> settle();

private:
    VolumeWriter(Write write, Read read, Clock& clock);

    Task<> drain();
    /// On the actor: resumes `settled` at once, or when the drain under way ends.
    Task<> enlist(Continuation<> settled);
    void finish();

    Write write_;
    Read read_;
    Clock& clock_;
    std::optional<std::int64_t> pending_;
    bool isDraining_ = false;
    std::vector<Continuation<>> settlers_;
    /// The drain holds the writer, and the writer its drain.
    ScopedTask drain_;
};

} // namespace lyrewave
