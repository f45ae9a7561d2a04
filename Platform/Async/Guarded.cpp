/*
 * Sorts an exception by type by rethrowing it, and logs all but cancellations. `error` must not be
 * null, which `std::rethrow_exception` does not allow.
 */
#include "Platform/Async/Guarded.h"

#include "Platform/Log/Logger.h"

namespace lyrewave {

void reportUnhandled(std::string_view where, const std::exception_ptr& error) noexcept {
    constexpr Logger log = platformLogger("Async");
    try {
        std::rethrow_exception(error);
    } catch (const CancellationError&) {
        // The ordinary end of a cancelled task.
    } catch (const std::exception& exception) {
        log.fault("unhandled exception (%{public}s): %s", where, exception);
    } catch (...) {
        log.fault("unhandled exception (%{public}s) of an unknown type", where);
    }
}

} // namespace lyrewave
